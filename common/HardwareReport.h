// The arithmetic of the machine report, apart from the calls that feed it.
#pragma once

#include <string>
#include <vector>

struct HardwareInfo;

// The facts of this machine (screen, HInfo, the system's version), without
// sending them.
void CollectHardwareInfo(HardwareInfo& info);
// The report's JSON text: every member, and exactly one of the disk members.
std::string BuildHardwareReportJson(const HardwareInfo& info);

// Screen diagonal in inches with one decimal, truncated: 344 x 193 mm is 15.5.
float HardwareDisplaySize(int nWidthMm, int nHeightMm);
// Total of the memory modules' capacities (bytes) in MiB, truncated.
int HardwareMemoryMiB(const std::vector<unsigned long long>& capacities);
// Leading decimal digits of a text as a 64-bit number (0 without digits).
unsigned long long HardwareParseUInt64(const wchar_t* psz);
