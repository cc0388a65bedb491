// The updater's progress dialog (dialog 102): runs the upgrade engine on the
// engine's thread and shows which file is being replaced and how far it has
// come; restarts the client when the engine reports success and offers the
// full installer when it reports a failure. Also the silent run, which
// drives the same engine without a window.
#pragma once

#include "mfc/AfxWin.h"
#include "mfc/MessageBox.h"
#include "common/UpgradeEngine.h"

class CUpwrightDlg : public CDialog
{
public:
    explicit CUpwrightDlg(CWnd* pParent = nullptr);
    ~CUpwrightDlg() override;

    // The silent mode: the whole update on this thread, then RestartClient.
    // Never returns.
    void RunSilentUpgrade();
    // After the dialog has ended: asks the engine to stop at its next safe
    // point and waits for its thread. False when it still runs after the
    // time given.
    bool StopUpgrade(DWORD dwMilliseconds);

    CUpgradeEngine m_upgradeEngine;
    CProgressCtrl m_ctrlProgress;
    int m_nLastPercent = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnUpgradeVersionCaption(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpgradeProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpgradeMessage(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void ShowDownloadStep(const UpgradeProgressInfo& r);
    void OfferFullInstaller(const UpgradeProgressInfo& r);

    HICON m_hIcon = nullptr;
    HICON m_hSmallIcon = nullptr;
    bool m_bFailureHandled = false; // one failure, one offer
    bool m_bInMessageBox = false;
    UpgradeProgressInfo* m_pPendingFailure = nullptr; // came while the engine's message was shown
};

// Marks the settings so that the client does not start the updater again,
// starts the client and ends the process with exit code 1. Never returns.
void RestartClient();
