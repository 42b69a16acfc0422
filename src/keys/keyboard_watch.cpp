#include "keys/keyboard_watch.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <poll.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

#include "keys/wake_up.hpp"

namespace vornelix {

void stop_for_the_shell(SignalSource& signals, TerminalModes& terminal) {
    terminal.restore();
    signals.stop_process();
}

KeyboardWatch::KeyboardWatch(SignalSource& signals, TerminalModes& terminal)
    : signals_(signals), terminal_(terminal) {
    wake_ = make_wake_up_descriptor();
    const auto run_watch = [](void* watch) noexcept -> void* {
        static_cast<KeyboardWatch*>(watch)->run();
        return nullptr;
    };
    if (const int failure = ::pthread_create(&thread_, nullptr, run_watch, this)) {
        ::close(wake_);
        throw std::system_error(failure, std::generic_category());
    }
    thread_running_ = true;
}

KeyboardWatch::~KeyboardWatch() {
    stop();
    ::close(wake_);
}

void KeyboardWatch::wake_thread() {
    wake_up(wake_);
}

void KeyboardWatch::install() { start_reading_once(installed_, input_opened_); }

void KeyboardWatch::input_opened(bool input_is_terminal) {
    if (input_is_terminal) terminal_.leave_to_the_file();
    start_reading_once(input_opened_, installed_);
}

// The keys are read once the watch is installed and the input is open,
// whichever comes last. They are the program's before the report's first
// byte reaches the terminal: taken here, in the report's thread, not later
// by the watch thread, so that a Ctrl+S typed on the first lines is the
// pause key, not the line discipline's flow-control stop. The thread takes
// nothing before both flags are set, so it never takes the terminal beside
// this take.
void KeyboardWatch::start_reading_once(std::atomic<bool>& flag, const std::atomic<bool>& other) {
    if (other.load(std::memory_order_acquire) && terminal_.usable() && terminal_.in_foreground())
        terminal_.take();
    flag.store(true, std::memory_order_release);
    wake_thread();
}

void KeyboardWatch::discard_typed_keys() { terminal_.discard_typed_keys(); }

bool KeyboardWatch::may_read_keys() const {
    return installed_.load(std::memory_order_acquire) &&
           input_opened_.load(std::memory_order_acquire) && terminal_.usable();
}

void KeyboardWatch::post_keys(const std::vector<Key>& keys) {
    KeyRequests all;
    const bool paused = requests_.paused();
    for (Key key : keys) {
        const KeyRequests one = requests_for(key, paused);
        all.break_run |= one.break_run;
        all.pause |= one.pause;
        all.printer_echo |= one.printer_echo;
    }
    requests_.post(all);
}

void KeyboardWatch::handle_signal(int number) {
    if (number == SIGTSTP) {
        stop_for_the_shell(signals_, terminal_);
        return;
    }
    if (!is_break_signal(number)) return;  // SIGCONT: the next look does the rest
    if (requests_.break_pending()) {
        handle_break_signal();
        return;
    }
    // The interrupt key is the break key; while paused it only resumes. The
    // other signals end the run even from a pause.
    if (number == SIGINT)
        post_keys({Key::break_key});
    else
        requests_.post({.break_run = true});
    if (requests_.break_pending()) {
        break_asked_at_ = std::chrono::steady_clock::now();
        further_break_held_ = false;
    }
}

// A break before the report has acted on the one before: within the grace it
// is the same event, and is held until the grace is over.
void KeyboardWatch::handle_break_signal() {
    if (std::chrono::steady_clock::now() - break_asked_at_ < unheard_break_grace) {
        further_break_held_ = true;
        return;
    }
    if (auto tell = tell_unheard_break_.load()) tell();
}

void KeyboardWatch::tell_unheard_break_when_due() {
    if (!further_break_held_) return;
    if (!requests_.break_pending()) {
        further_break_held_ = false;  // acted on in time: it was one break
        return;
    }
    if (std::chrono::steady_clock::now() - break_asked_at_ < unheard_break_grace) return;
    further_break_held_ = false;
    if (auto tell = tell_unheard_break_.load()) tell();
}

void KeyboardWatch::read_keys() {
    char bytes[256];
    const ssize_t n = ::read(terminal_.fd(), bytes, sizeof bytes);
    if (n > 0) {
        // A key that asks for nothing is used up here: nothing the program
        // read is ever given back to the terminal.
        post_keys(decoder_.feed(Text(bytes, static_cast<std::size_t>(n))));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR && terminal_.in_foreground())) {
        terminal_.mark_gone();  // hung up
    }
}

void KeyboardWatch::run() {
    while (!stop_.load(std::memory_order_acquire)) {
        try {
            watch_once();
        } catch (const std::bad_alloc&) {
            // No memory for the keys just read: they are lost, the watch goes on.
        }
    }
}

void KeyboardWatch::watch_once() {
    // Continued in the background (`bg` after a stop): the terminal is the
    // shell's again at once; the program's modes hold only in the foreground.
    if (terminal_.taken() && !terminal_.in_foreground()) terminal_.restore();
    bool reading = false;
    if (may_read_keys() && terminal_.in_foreground()) {
        terminal_.take();
        reading = terminal_.taken();
    }
    pollfd watched[3] = {{signals_.fd(), POLLIN, 0},
                         {wake_, POLLIN, 0},
                         {reading ? terminal_.fd() : -1, POLLIN, 0}};
    // A lone ESC is a key once the terminal sends nothing more; in the
    // background, look now and then whether the program is back in front.
    // Otherwise a look every second: a stop whose wake-up could not be
    // written still ends the thread.
    int timeout = 1000;
    if (reading && decoder_.pending())
        timeout = 50;
    else if (may_read_keys() && !reading)
        timeout = 250;
    // A break held within the grace is looked at again when the grace is over.
    if (further_break_held_) timeout = timeout < 0 ? 50 : std::min(timeout, 50);
    int ready = ::poll(watched, 3, timeout);
    tell_unheard_break_when_due();
    if (ready < 0 && errno == EINTR) return;  // look again
    if (ready < 0) {
        // A look that cannot be made at all (no memory for it) must neither
        // spin nor leave a break unheard: after a short pause, every
        // descriptor is read as far as it goes without waiting (all of them
        // are non-blocking).
        const timespec pause{0, std::min(timeout, 50) * 1'000'000L};
        ::nanosleep(&pause, nullptr);
        for (pollfd& one : watched) one.revents = one.fd >= 0 ? POLLIN : 0;
        ready = 1;
    }
    if (ready == 0) {
        if (reading) post_keys(decoder_.finish_pending());
        return;
    }
    if (watched[1].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    }
    if (watched[0].revents & POLLIN)
        while (const int number = signals_.next()) handle_signal(number);
    if (reading && (watched[2].revents & (POLLIN | POLLHUP | POLLERR))) read_keys();
}

void KeyboardWatch::stop() {
    if (!thread_running_) return;
    stop_.store(true, std::memory_order_release);
    wake_thread();
    ::pthread_join(thread_, nullptr);
    thread_running_ = false;
}

}  // namespace vornelix
