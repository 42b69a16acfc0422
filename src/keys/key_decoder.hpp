// The keys a terminal sends, as the keyboard watch tells them apart: the
// break, pause and printer-echo keys (Ctrl+C, Ctrl+S, Ctrl+P), the Insert
// key's sequence, the same control keys with Alt (an ESC in front), and every
// other key, one escape sequence or one character being one key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/file_fields.hpp"
#include "keys/break_watch.hpp"

namespace vornelix {

enum class Key : unsigned char {
    break_key,     // Ctrl+C: Ctrl with Break
    pause_key,     // Ctrl+S: Ctrl with Num Lock
    printer_key,   // Ctrl+P: Ctrl with PrtSc
    insert_key,    // the Insert key's sequence, with or without modifiers
    ctrl_alt_key,  // Ctrl+Alt with the break or pause key: taken, no request
    ordinary,      // any other key
};

// What one key asks for; `paused` is the report's pause as the watch sees it.
// While paused, the break key only resumes and any ordinary key resumes.
KeyRequests requests_for(Key key, bool paused);

class KeyDecoder {
public:
    // Decodes the bytes read from the terminal into keys; a sequence cut off
    // at the end stays pending until the next bytes, or finish_pending().
    std::vector<Key> feed(Text bytes);
    // True while an ESC or an escape sequence waits for its end.
    bool pending() const { return state_ != State::ground; }
    // The terminal sent nothing more: what is pending is one key (a lone
    // Escape, or a sequence cut short).
    std::vector<Key> finish_pending();

private:
    enum class State : unsigned char { ground, escape, control_sequence, single_shift };
    void step(unsigned char byte, std::vector<Key>& keys);
    void step_ground(unsigned char byte, std::vector<Key>& keys);
    Key end_control_sequence(unsigned char final_byte);

    State state_ = State::ground;
    std::string parameters_;  // of the control sequence being read
};

}  // namespace vornelix
