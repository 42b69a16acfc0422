// A test-only library, loaded with LD_PRELOAD into the program, that makes
// one call of one function fail, and counts the calls when told to. It acts
// only in the process whose executable VORNELIX_FAULT_PROGRAM names, so that
// the shell and the helpers of a run's script pass through it untouched.
//
//   VORNELIX_FAULT_PROGRAM  the program's path (required for anything to happen)
//   VORNELIX_FAULT_CALL     the function whose call fails: open, openat, read,
//                           pread, write, send, poll, fstat, fstatat, stat,
//                           fcntl, ioctl, tcgetattr, tcsetattr, signalfd,
//                           eventfd, pthread_create, sigprocmask,
//                           pthread_sigmask, close, fdopendir, readdir,
//                           malloc, new
//   VORNELIX_FAULT_AT       which of its calls fails, from 1
//   VORNELIX_FAULT_ERRNO    the error number it fails with
//   VORNELIX_FAULT_REPEAT   1: every later matching call fails too
//   VORNELIX_FAULT_HANG     1: the call never returns instead (a stalled
//                           device, a file system that does not answer)
//   VORNELIX_FAULT_PATH     only calls on this path count (open, openat, stat,
//                           fstatat)
//   VORNELIX_FAULT_FD       only calls on this descriptor count
//   VORNELIX_FAULT_COUNTS   a file that gets "name count" lines at exit, one
//                           for every function, of all their calls
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

// The allocator's own entry point in glibc. The malloc below calls it directly rather than looking
// up the next malloc with dlsym, because dlsym may itself allocate and would then enter malloc
// again before the lookup is done.
extern "C" void* __libc_malloc(size_t);

namespace {

// Each value indexes both function_names and calls, so a new entry must go at the same place in
// the name table, with function_count kept last to size the arrays.
enum Function {
    f_open, f_openat, f_read, f_pread, f_write, f_send, f_poll, f_fstat, f_fstatat, f_stat,
    f_fcntl, f_ioctl, f_tcgetattr, f_tcsetattr, f_signalfd, f_eventfd, f_pthread_create,
    f_sigprocmask, f_pthread_sigmask, f_close, f_fdopendir, f_readdir, f_malloc, f_new,
    function_count
};

// These are the names accepted in VORNELIX_FAULT_CALL and written to the counts file. The 64-bit
// variants have no names of their own: open64 is counted and failed as open, readdir64 as readdir.
constexpr const char* function_names[function_count] = {
    "open", "openat", "read", "pread", "write", "send", "poll", "fstat", "fstatat", "stat",
    "fcntl", "ioctl", "tcgetattr", "tcsetattr", "signalfd", "eventfd", "pthread_create",
    "sigprocmask", "pthread_sigmask", "close", "fdopendir", "readdir", "malloc", "new"};

// Filled once by read_settings before ready is set and only read after that, so the wrappers can
// use it from several threads without a lock.
struct Settings {
    bool active = false;  // this process is the program
    // An index into function_names. It stays -1 when no call is named or the name is unknown; then
    // nothing fails, but calls are still counted.
    int target = -1;
    // Numbering starts at 1, so 0 matches no single call; together with repeat, 0 makes every
    // matching call fail.
    unsigned long at = 0;
    int error = 0;
    bool repeat = false;
    bool hang = false;
    // Empty means that calls are not filtered by path.
    char path[PATH_MAX] = {};
    // Negative means that calls are not filtered by descriptor.
    int fd = -1;
    char counts[PATH_MAX] = {};
};

Settings settings;
// Counts all calls of each function, including those that the path or descriptor filter leaves
// out.
std::atomic<unsigned long> calls[function_count];
// Counts only calls of the target that pass both filters; this is the number compared with
// settings.at.
std::atomic<unsigned long> target_calls{0};
// Stays false in any process that is not the named program, and until the settings are complete.
// Calls made before then go straight through uncounted.
std::atomic<bool> ready{false};

// A missing variable and text that is not a number both give 0.
unsigned long number_of(const char* text) { return text ? std::strtoul(text, nullptr, 10) : 0; }

// Runs when the library is loaded, before main. Each early return leaves ready false, which turns
// the wrappers into plain pass-throughs.
__attribute__((constructor)) void read_settings() {
    const char* program = std::getenv("VORNELIX_FAULT_PROGRAM");
    char self[PATH_MAX];
    // readlink does not terminate its result, so one byte is held back for the terminator added
    // below.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (!program || n <= 0) return;
    self[n] = '\0';
    char wanted[PATH_MAX];
    // The link in /proc holds a resolved absolute path, so the wanted path is resolved too; a
    // relative path or a symbolic link to the program then still matches.
    if (!::realpath(program, wanted) || std::strcmp(wanted, self) != 0) return;
    if (const char* call = std::getenv("VORNELIX_FAULT_CALL"))
        for (int f = 0; f < function_count; ++f)
            if (std::strcmp(call, function_names[f]) == 0) settings.target = f;
    settings.at = number_of(std::getenv("VORNELIX_FAULT_AT"));
    settings.error = static_cast<int>(number_of(std::getenv("VORNELIX_FAULT_ERRNO")));
    settings.repeat = number_of(std::getenv("VORNELIX_FAULT_REPEAT")) == 1;
    settings.hang = number_of(std::getenv("VORNELIX_FAULT_HANG")) == 1;
    if (const char* path = std::getenv("VORNELIX_FAULT_PATH"))
        std::snprintf(settings.path, sizeof settings.path, "%s", path);
    if (const char* fd = std::getenv("VORNELIX_FAULT_FD")) settings.fd = std::atoi(fd);
    if (const char* counts = std::getenv("VORNELIX_FAULT_COUNTS"))
        std::snprintf(settings.counts, sizeof settings.counts, "%s", counts);
    settings.active = true;
    // Must come last: the release store pairs with the acquire load in fails, so a thread that
    // sees true also sees every setting.
    ready.store(true, std::memory_order_release);
}

// Written with raw system calls: the shim's own calls do not count.
__attribute__((destructor)) void write_counts() {
    if (!ready.load() || settings.counts[0] == '\0') return;
    // A relative path is taken from the directory the process is in at exit, and an existing file
    // is emptied first.
    const long fd = ::syscall(SYS_openat, AT_FDCWD, settings.counts,
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    for (int f = 0; f < function_count; ++f) {
        // The longest name has 15 characters and a 64-bit count at most 20 digits, so with space,
        // newline and terminator a line needs 38 bytes.
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%s %lu\n", function_names[f],
                                         calls[f].load());
        ::syscall(SYS_write, fd, line, length);
    }
    ::syscall(SYS_close, fd);
}

// True when this call of `f` is to fail (or hang); counts it either way.
bool fails(Function f, const char* path = nullptr, int fd = -1) {
    if (!ready.load(std::memory_order_acquire)) return false;
    calls[f].fetch_add(1, std::memory_order_relaxed);
    if (settings.target != f) return false;
    // The comparison is of the exact text the caller passed: "/tmp//a" does not match "/tmp/a". A
    // wrapper that passes no path never matches while a path is set.
    if (settings.path[0] != '\0' && (path == nullptr || std::strcmp(path, settings.path) != 0))
        return false;
    // Wrappers that pass no descriptor arrive here with -1 and so never match a descriptor filter.
    if (settings.fd >= 0 && fd != settings.fd) return false;
    // Counted only after the filters, so "the third read" with descriptor 5 set means the third
    // read on descriptor 5. The atomic step gives concurrent calls distinct numbers, so without
    // repeat just one of them fails.
    const unsigned long index = target_calls.fetch_add(1) + 1;
    // With at = 3, call 3 fails and call 4 goes through; with repeat, calls 3, 4, 5 and so on all
    // fail.
    if (index != settings.at && !(settings.repeat && index > settings.at)) return false;
    // A signal may cut one sleep short, but the loop starts the next, so the caller never gets
    // control back.
    if (settings.hang)
        for (;;) {
            const timespec second{1, 0};
            ::syscall(SYS_nanosleep, &second, nullptr);
        }
    return true;
}

template <typename Pointer>
Pointer next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this one, which finds the real function
    // instead of the wrapper that is asking.
    return reinterpret_cast<Pointer>(::dlsym(RTLD_NEXT, name));
}

// The static makes the lookup happen once per wrapper, on its first call. Wrappers use it before
// calling fails, so the lookup cannot disturb the errno of an injected failure.
#define REAL(name) \
    static const auto real = next<decltype(&::name)>(#name)

int fail_with_errno() {
    errno = settings.error;
    return -1;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    REAL(open);
    mode_t mode = 0;
    // The mode argument is fetched only when the flags call for one; otherwise 0 is passed on.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list list;
        va_start(list, flags);
        mode = va_arg(list, mode_t);
        va_end(list);
    }
    if (fails(f_open, path)) return fail_with_errno();
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    REAL(open64);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list list;
        va_start(list, flags);
        mode = va_arg(list, mode_t);
        va_end(list);
    }
    if (fails(f_open, path)) return fail_with_errno();
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    REAL(openat);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list list;
        va_start(list, flags);
        mode = va_arg(list, mode_t);
        va_end(list);
    }
    // The path is matched as given, not joined to dir, and dir is not offered to the descriptor
    // filter.
    if (fails(f_openat, path)) return fail_with_errno();
    return real(dir, path, flags, mode);
}

ssize_t read(int fd, void* into, size_t n) {
    REAL(read);
    if (fails(f_read, nullptr, fd)) return fail_with_errno();
    return real(fd, into, n);
}

ssize_t pread(int fd, void* into, size_t n, off_t at) {
    REAL(pread);
    if (fails(f_pread, nullptr, fd)) return fail_with_errno();
    return real(fd, into, n, at);
}

ssize_t pread64(int fd, void* into, size_t n, off_t at) {
    REAL(pread64);
    if (fails(f_pread, nullptr, fd)) return fail_with_errno();
    return real(fd, into, n, at);
}

ssize_t write(int fd, const void* bytes, size_t n) {
    REAL(write);
    if (fails(f_write, nullptr, fd)) return fail_with_errno();
    return real(fd, bytes, n);
}

ssize_t send(int fd, const void* bytes, size_t n, int flags) {
    REAL(send);
    if (fails(f_send, nullptr, fd)) return fail_with_errno();
    return real(fd, bytes, n, flags);
}

int poll(pollfd* fds, nfds_t n, int timeout) {
    REAL(poll);
    // Only the first descriptor of the set stands for the call in the filter; an empty set gives
    // -1 and matches none.
    if (fails(f_poll, nullptr, n > 0 ? fds[0].fd : -1)) return fail_with_errno();
    return real(fds, n, timeout);
}

int fstat(int fd, struct stat* info) {
    REAL(fstat);
    if (fails(f_fstat, nullptr, fd)) return fail_with_errno();
    return real(fd, info);
}

int fstat64(int fd, struct stat64* info) {
    REAL(fstat64);
    if (fails(f_fstat, nullptr, fd)) return fail_with_errno();
    return real(fd, info);
}

int fstatat(int dir, const char* path, struct stat* info, int flags) {
    REAL(fstatat);
    if (fails(f_fstatat, path)) return fail_with_errno();
    return real(dir, path, info, flags);
}

int fstatat64(int dir, const char* path, struct stat64* info, int flags) {
    REAL(fstatat64);
    if (fails(f_fstatat, path)) return fail_with_errno();
    return real(dir, path, info, flags);
}

int stat(const char* path, struct stat* info) {
    REAL(stat);
    if (fails(f_stat, path)) return fail_with_errno();
    return real(path, info);
}

int stat64(const char* path, struct stat64* info) {
    REAL(stat64);
    if (fails(f_stat, path)) return fail_with_errno();
    return real(path, info);
}

int fcntl(int fd, int command, ...) {
    REAL(fcntl);
    va_list list;
    va_start(list, command);
    // Commands take an int, a pointer or nothing, so the argument is carried as one pointer-sized
    // word and handed on without being interpreted.
    void* argument = va_arg(list, void*);
    va_end(list);
    if (fails(f_fcntl, nullptr, fd)) return fail_with_errno();
    return real(fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
    REAL(fcntl64);
    va_list list;
    va_start(list, command);
    void* argument = va_arg(list, void*);
    va_end(list);
    if (fails(f_fcntl, nullptr, fd)) return fail_with_errno();
    return real(fd, command, argument);
}

int ioctl(int fd, unsigned long request, ...) {
    REAL(ioctl);
    va_list list;
    va_start(list, request);
    void* argument = va_arg(list, void*);
    va_end(list);
    if (fails(f_ioctl, nullptr, fd)) return fail_with_errno();
    return real(fd, request, argument);
}

int tcgetattr(int fd, termios* modes) {
    REAL(tcgetattr);
    if (fails(f_tcgetattr, nullptr, fd)) return fail_with_errno();
    return real(fd, modes);
}

int tcsetattr(int fd, int when, const termios* modes) {
    REAL(tcsetattr);
    if (fails(f_tcsetattr, nullptr, fd)) return fail_with_errno();
    return real(fd, when, modes);
}

int signalfd(int fd, const sigset_t* mask, int flags) {
    REAL(signalfd);
    // A caller asking for a new descriptor passes -1, so a descriptor filter selects only calls
    // that change an existing one.
    if (fails(f_signalfd, nullptr, fd)) return fail_with_errno();
    return real(fd, mask, flags);
}

int eventfd(unsigned int initial, int flags) {
    REAL(eventfd);
    if (fails(f_eventfd)) return fail_with_errno();
    return real(initial, flags);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
    REAL(pthread_create);
    // The pthread functions return the error number itself and leave errno alone, unlike the
    // wrappers that return -1.
    if (fails(f_pthread_create)) return settings.error;
    return real(thread, attributes, start, argument);
}

int sigprocmask(int how, const sigset_t* set, sigset_t* old) {
    REAL(sigprocmask);
    if (fails(f_sigprocmask)) return fail_with_errno();
    return real(how, set, old);
}

int pthread_sigmask(int how, const sigset_t* set, sigset_t* old) {
    REAL(pthread_sigmask);
    if (fails(f_pthread_sigmask)) return settings.error;
    return real(how, set, old);
}

int close(int fd) {
    REAL(close);
    if (fails(f_close, nullptr, fd)) {
        // A close that fails has still let the descriptor go, as Linux does.
        real(fd);
        return fail_with_errno();
    }
    return real(fd);
}

DIR* fdopendir(int fd) {
    REAL(fdopendir);
    // On failure the descriptor is left open and still belongs to the caller, as with the real
    // function.
    if (fails(f_fdopendir, nullptr, fd)) {
        errno = settings.error;
        return nullptr;
    }
    return real(fd);
}

dirent* readdir(DIR* entries) {
    REAL(readdir);
    // A null result also marks the end of the directory, and only errno tells the two apart; with
    // an error number of 0 the caller sees an early end. No descriptor is passed, so a descriptor
    // filter excludes this call.
    if (fails(f_readdir)) {
        errno = settings.error;
        return nullptr;
    }
    return real(entries);
}

dirent64* readdir64(DIR* entries) {
    REAL(readdir64);
    if (fails(f_readdir)) {
        errno = settings.error;
        return nullptr;
    }
    return real(entries);
}

void* malloc(size_t n) {
    if (fails(f_malloc)) {
        // Always ENOMEM, whatever error number is configured.
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(n);
}

}  // extern "C"

// Every allocation of the program's own goes through these.
void* operator new(std::size_t n) {
    if (fails(f_new)) throw std::bad_alloc();
    // This goes through the malloc above, so one new also counts as one malloc, and a fault aimed
    // at malloc surfaces here as bad_alloc. A size of 0 becomes 1 because malloc(0) may return
    // null, which would look like a failure.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

// Forwarding means array allocations are counted and failed as new.
void* operator new[](std::size_t n) { return ::operator new(n); }
