// CMyCustomSettingDlg: the subscription settings ("我的定制"), run modally by
// the information hall. The user picks up to five business cities with the
// area picker; each shows as a button with a delete mark that removes it. OK
// replaces the subscription list of CCommonData and stores it in the user's
// key MyCustomCity ("#code#code..."); any other way out saves nothing.
//
// UI thread only. A city button's click removes the city after the click has
// returned (posted to the dialog), never inside the button's own message.
#pragma once

#include "client/offers/CustomCityInfo.h"
#include "ui/BaseDialog.h"
#include "ui/KVButton.h"

class CSelectAreaDlg;

class CMyCustomSettingDlg : public CBaseDialog
{
    DECLARE_DYNAMIC(CMyCustomSettingDlg)

public:
    explicit CMyCustomSettingDlg(CWnd* pParent = nullptr);
    ~CMyCustomSettingDlg() override;

    static const int MAX_CITIES = 5;
    static const int FIRST_CITY_COMMAND = 2048;

    CList<CustomCityInfo> m_cityList;
    CKVButton m_btnChooseCity;
    CKVButton m_btnOk;
    CSelectAreaDlg* m_pAreaPicker = nullptr; // the open picker, owned

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnChooseCity();
    afx_msg void OnSave();
    afx_msg LRESULT OnAreaSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemoveCity(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void LayoutCityButtons();
    void DestroyCityButtons();
};
