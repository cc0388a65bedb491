// The special-offer and subscription window tests run on the information
// hall's harness (tests/ui/hall/HallTest.h: program folder, signed-in demo
// user, host window standing for the main window, scripted message boxes).
// This fixture adds that no window and no worker is left behind.
#pragma once

#include "HallTest.h"
#include "ui/grid/KVGridCtrl.h"

#include <json/json.h>

// Codes of the area table (resources/area/areas.tsv) the tests use.
const int BEIJING = 120000, CHAOYANG = 120300, TIANJIN = 350000, SHANGHAI = 370000, SHANGHAI_DISTRICT = 370100;
const int GUANGDONG = 270000, GUANGZHOU = 270100, LIWAN = 270101, YUEXIU = 270102, SHENZHEN = 270300;

class COffersTest : public CHallTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static CWnd* Host() { return CWnd::FromHandle(CHostWindow::Get()); }
    static bool Fault(const char* pszJson);
    // The log holds a line with the text.
    static bool LogHas(const wchar_t* pszText);
    // Replaces the subscription cities.
    static void SetCities(std::initializer_list<int> codes);
    // A press and release (and a second press for a double click) inside a grid cell.
    static void ClickCell(CKVGridCtrl& grid, int nRow, int nCol, bool bDouble);
    // New special offers at the service ({"from_no":..., "fields":{...}} as the control call takes them).
    static Json::Value AddOffers(int nCount, Json::Value offer = Json::Value(Json::objectValue));

    size_t m_nWindowsBefore = 0;
};
