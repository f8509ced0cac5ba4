// The report of the installed-airport scan: the lines that every step of the scan adds,
// written to AirportsScanLog.txt when the scan ends.
//
// Threads: addScanMessage from any thread (the scan workers) under scanMessagesMutex; lines
// of different workers interleave in the order they are added. The scan's own thread
// reserves, takes and clears.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlx {

void addScanMessage(std::string_view text);

// Room for at least the count of lines.
void gf_reserveScanMessages(size_t count);

// The lines so far, and the list emptied.
std::vector<std::string> gf_takeScanMessages();

}  // namespace tlx
