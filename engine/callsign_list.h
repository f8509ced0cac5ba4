// The window's list of moving callsigns: the entries of the CALLSIGN_2_OBJECTID combo box
// and the callsign chosen in it, whose simulator object id the window shows beside it.
//
// Call order: the second tick fills the list on the window's "cs->oid:" request
// (gf_listMovingCallsigns); a pick in the combo box chooses a callsign
// (gf_chooseMovingCallsign); "Block", Enter in the block field and the removal of the chosen
// aircraft empty it again (gf_clearCallsignList).
// Threads: the worker thread fills it and reads the engine's lists; the GUI thread picks and
// clears. One small mutex guards the list and the choice together (the combo box is refilled
// under it, so that two refills never cross); readers get copies.
#pragma once

#include <string>
#include <string_view>

namespace tlx {

// The object-id text cleared; the list back to its one empty entry and nothing chosen; the
// combo box refilled and, with the "Block" button, disabled. Any thread.
void gf_clearCallsignList();

// Worker thread: the callsigns of the ACTIVE live aircraft that are not PARKED, sorted,
// become the list and the first of them the choice; the combo box is refilled and enabled
// when the list is not empty, "Block" too while "Unblock" is disabled. True when not empty.
bool gf_listMovingCallsigns();

// A copy of the chosen callsign (empty: none). Any thread.
std::string gf_chosenCallsign();

// GUI thread: the callsign picked in the combo box becomes the choice (it is not saved).
// False when it was chosen already.
bool gf_chooseMovingCallsign(std::string_view callsign);

}  // namespace tlx
