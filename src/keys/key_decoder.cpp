#include "keys/key_decoder.hpp"

namespace vornelix {

namespace {

constexpr unsigned char ctrl_c = 0x03, ctrl_p = 0x10, ctrl_s = 0x13, escape = 0x1B;

}  // namespace

KeyRequests requests_for(Key key, bool paused) {
    switch (key) {
    case Key::break_key:
        return paused ? KeyRequests{.pause = true} : KeyRequests{.break_run = true};
    case Key::pause_key:
        return paused ? KeyRequests{} : KeyRequests{.pause = true};
    case Key::printer_key:
        return KeyRequests{.printer_echo = true};
    case Key::ordinary:
        return paused ? KeyRequests{.pause = true} : KeyRequests{};
    case Key::insert_key:
    case Key::ctrl_alt_key:
        break;
    }
    return KeyRequests{};
}

std::vector<Key> KeyDecoder::feed(Text bytes) {
    std::vector<Key> keys;
    for (char c : bytes) step(static_cast<unsigned char>(c), keys);
    return keys;
}

std::vector<Key> KeyDecoder::finish_pending() {
    if (!pending()) return {};
    state_ = State::ground;
    parameters_.clear();
    return {Key::ordinary};
}

Key KeyDecoder::end_control_sequence(unsigned char final_byte) {
    state_ = State::ground;
    // Insert is ESC [ 2 ~, and ESC [ 2 ; m ~ with a modifier held.
    const bool insert =
        final_byte == '~' && (parameters_ == "2" || parameters_.starts_with("2;"));
    parameters_.clear();
    return insert ? Key::insert_key : Key::ordinary;
}

void KeyDecoder::step(unsigned char byte, std::vector<Key>& keys) {
    switch (state_) {
    case State::ground:
        step_ground(byte, keys);
        return;
    case State::escape:
        if (byte == '[') {
            state_ = State::control_sequence;
        } else if (byte == 'O') {
            state_ = State::single_shift;
        } else if (byte == escape) {
            keys.push_back(Key::ordinary);  // a lone Escape; this one waits for what follows
        } else {
            // Alt with a key; with the break or pause key, taken without a request.
            state_ = State::ground;
            keys.push_back(byte == ctrl_c || byte == ctrl_s ? Key::ctrl_alt_key : Key::ordinary);
        }
        return;
    case State::control_sequence:
        if (byte >= 0x20 && byte <= 0x3F) {
            if (parameters_.size() < 16) parameters_.push_back(static_cast<char>(byte));
        } else if (byte >= 0x40 && byte <= 0x7E) {
            keys.push_back(end_control_sequence(byte));
        } else {
            // Not a sequence after all: what came so far is one key, and this
            // byte starts afresh.
            parameters_.clear();
            state_ = State::ground;
            keys.push_back(Key::ordinary);
            step_ground(byte, keys);
        }
        return;
    case State::single_shift:
        state_ = State::ground;
        keys.push_back(Key::ordinary);
        return;
    }
}

void KeyDecoder::step_ground(unsigned char byte, std::vector<Key>& keys) {
    switch (byte) {
    case ctrl_c:
        keys.push_back(Key::break_key);
        return;
    case ctrl_s:
        keys.push_back(Key::pause_key);
        return;
    case ctrl_p:
        keys.push_back(Key::printer_key);
        return;
    case escape:
        state_ = State::escape;
        return;
    default:
        // The bytes after the first of a UTF-8 character belong to its key.
        if (byte >= 0x80 && byte <= 0xBF) return;
        keys.push_back(Key::ordinary);
        return;
    }
}

}  // namespace vornelix
