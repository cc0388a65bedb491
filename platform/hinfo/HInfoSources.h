// Where the hardware-information classes get their objects: one map of item
// number to text per object, in the order the class reports them.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

typedef std::map<int, std::wstring> HInfoObject;
typedef std::vector<HInfoObject> HInfoObjectList;

HInfoObjectList HInfoReadProcessors();
HInfoObjectList HInfoReadMemoryModules();
HInfoObjectList HInfoReadDisks();
HInfoObjectList HInfoReadOperatingSystem();
HInfoObjectList HInfoReadNetworkAdapters();

// The memory devices (SMBIOS type 17) of a raw SMBIOS table, installed
// modules only; every read is bounded by nLength.
HInfoObjectList HInfoParseSmbiosMemory(const BYTE* pTable, size_t nLength);
