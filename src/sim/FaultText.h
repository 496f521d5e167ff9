#pragma once

#include <string>
#include <string_view>

#include "sim/VirtualMouse.h"

namespace tarvex::sim {

// The environment variable that switches faults of the virtual mouse on when the command line
// names none.
inline constexpr const char* kFaultsVariable = "TARVEX_SIM_FAULTS";

// The fault list both programs take (--sim-faults=TEXT or the variable), a comma list of:
//   no-ack                       no frame is ever acknowledged
//   late-ack=N                   a frame is acknowledged by the N-th read that asks for it
//   unplug-after=[DEVICE:]N      the device (wired, receiver or ble; every one when none is
//                                named) goes away after its N-th command frame
//   unplug-after-update=N        the cable goes away after the N-th firmware update transfer
//   fail-block-writes=N          the next N firmware block writes fail
//   corrupt-reads=FROM-TO        firmware reads of flash addresses FROM to TO (TO excluded)
//                                come back with one byte wrong
//   garbage-reports[=COUNT[:MS]] COUNT input reports of random and hostile bytes, one every MS
//                                milliseconds (100 of them, 100 ms apart, by default)
// Numbers are decimal, or hexadecimal after "0x". Spaces around the items are ignored; an empty
// text names no fault.
inline constexpr const char* kFaultsSyntax =
    "no-ack, late-ack=N, unplug-after=[wired|receiver|ble:]N, unplug-after-update=N, "
    "fail-block-writes=N, corrupt-reads=FROM-TO, garbage-reports[=COUNT[:MS]]";

// Sets the faults `text` names in `options`. Returns an empty string, or one line that says what
// is wrong (and then leaves `options` as it was).
std::string ParseFaultText(std::string_view text, Options& options);

}  // namespace tarvex::sim
