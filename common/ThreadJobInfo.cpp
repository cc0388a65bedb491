/*
 * Destruction goes only through Delete, since the destructor is private.
 */
#include "common/ThreadJobInfo.h"

ThreadJobInfo::ThreadJobInfo() : pOwner(nullptr), nParam(0), nTag(0) {}

void ThreadJobInfo::Delete()
{
    delete this;
}
