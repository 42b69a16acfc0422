#include "keys/keyboard_watch.hpp"

#include <cerrno>
#include <cstdint>
#include <new>
#include <poll.h>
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
    try {
        thread_ = std::thread(&KeyboardWatch::run, this);
    } catch (...) {
        ::close(wake_);
        throw;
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

void KeyboardWatch::install() {
    installed_.store(true, std::memory_order_release);
    wake_thread();
}

void KeyboardWatch::discard_typed_keys() { terminal_.discard_typed_keys(); }

bool KeyboardWatch::may_read_keys() const {
    return installed_.load(std::memory_order_acquire) && terminal_.usable();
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
    // A break that comes before the report has acted on the one before.
    if (auto tell = tell_unheard_break_.load(); tell && requests_.break_pending()) tell();
    // The interrupt key is the break key; while paused it only resumes. The
    // other signals end the run even from a pause.
    if (number == SIGINT && !requests_.break_pending())
        post_keys({Key::break_key});
    else
        requests_.post({.break_run = true});
}

void KeyboardWatch::read_keys() {
    char bytes[256];
    const ssize_t n = ::read(terminal_.fd(), bytes, sizeof bytes);
    if (n > 0) {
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
    const int ready = ::poll(watched, 3, timeout);
    if (ready < 0) return;  // EINTR: look again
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
    thread_.join();
    thread_running_ = false;
}

}  // namespace vornelix
