// How a destination of the report's bytes fails, as the writers and the put
// operations pass it on.
#pragma once

namespace vornelix {

// Thrown by a device that fails (the printer echo, standard output); the put
// operation turns it into run-time error `number` at the report's call.
struct DeviceFailure {
    int number;
};

// Thrown when the report's reader has gone (a closed pipe, as under `| head`):
// the run stops at once, writes nothing more and reads nothing more.
struct ReaderGone {};

}  // namespace vornelix
