// The record a starter hands to a worker thread: created with new by the
// starter, deleted by the thread with Delete.
#pragma once

#include "mfc/Afx.h"

struct ThreadJobInfo
{
    ThreadJobInfo();
    ThreadJobInfo(const ThreadJobInfo&) = delete;
    ThreadJobInfo& operator=(const ThreadJobInfo&) = delete;

    // Frees the texts and the record.
    void Delete();

    void* pOwner; // what the job works for; null makes the thread do nothing
    int nParam;   // the starter's argument
    CString strUrl;
    CString strLocalPath;
    int nTag; // the caller's tag, returned in its message

private:
    ~ThreadJobInfo() = default;
};
