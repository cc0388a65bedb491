// A temporary program directory and a served update folder of its own for
// each test, against the test program's stand-in service.
#pragma once

#include "support/FakePlatform.h"
#include "support/TestUtil.h"
#include "common/UpgradeEngine.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

struct MessageBoxCall
{
    CString strText;
    CString strCaption;
    UINT uType;
    DWORD dwThreadId;
};

// Wine's Unix path of a Windows path, for the service (empty when unknown).
std::string UnixPath(const CString& strWinPath);

class CUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Files the service offers, the side file of flags, local files.
    void Serve(const CString& strRelPath, const std::string& bytes);
    void SetFlags(const std::string& strJson);
    void Local(const CString& strRelPath, const std::string& bytes, bool bReadOnly = false);
    std::string LocalBytes(const CString& strRelPath) const;
    bool LocalExists(const CString& strRelPath) const;

    CString ManifestUrl() const;
    // The manifest as the service builds it now.
    Json::Value ServedManifest() const;
    // The next manifest fetch gets this document instead.
    void ServeManifestOnce(const Json::Value& manifest);
    void ConfigureEngine(CUpgradeEngine& engine, int nMode) const;

    // Relative paths ("a/b.txt") of the update files the service was asked for.
    std::multiset<std::string> RequestedFiles() const;
    std::vector<CString> LogLines() const;
    bool LogHas(const wchar_t* pszText) const;
    CString RestartKey() const; // empty when unset

    static std::vector<MessageBoxCall> Boxes();
    static int KillCalls() { return s_nKillCalls; }

    CString m_strServeRoot; // ...\serve\ (flags.json) with Kestavon\ below
    CString m_strServeDir;  // the served files: ...\serve\Kestavon
    CString m_strProgDir;

private:
    static int MessageBoxHook(HWND hOwner, const wchar_t* pszText, const wchar_t* pszCaption, UINT uType);
    static int RecordKill(const CString& strDir);

    static std::mutex s_mxBoxes;
    static std::vector<MessageBoxCall> s_boxes;
    static int s_nKillCalls;
};

// Writes bytes, creating the folders above the file.
bool WriteFileWithFolders(const CString& strPath, const std::string& bytes);
