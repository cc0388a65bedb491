/*
 * Makes and removes official-truck cards for the shared scrolling list. Each card gets its
 * record's fields and the owner window, and the list's record keeps the card pointer so
 * DestroyCards can find and delete it.
 */
#include "client/publish/CarSelOfficialDlg.h"
#include "client/publish/CarSelOfficialCardDlg.h"
#include "resources/OrdersRes.h"

IMPLEMENT_DYNAMIC(CCarSelOfficialDlg, CCarSelListDlg)

CCarSelOfficialDlg::CCarSelOfficialDlg() = default;

CCarSelOfficialDlg::~CCarSelOfficialDlg()
{
    DestroyCards();
}

CWnd* CCarSelOfficialDlg::CreateCard(int nIndex)
{
    POSITION pos = m_trucks.FindIndex(nIndex);
    if (!pos)
        return nullptr;
    OfficialTruckInfo& truck = m_trucks.GetAt(pos);
    CCarSelOfficialCardDlg* pCard = new CCarSelOfficialCardDlg;
    pCard->m_hOwner = m_hOwner;
    pCard->m_truck = truck;
    // Only the list's record holds the card pointer; the card's own record carries none.
    pCard->m_truck.card = nullptr;
    if (!pCard->Create(IDD_CARSEL_OFFICIAL_CARD, this))
    {
        delete pCard;
        return nullptr;
    }
    truck.card = pCard;
    return pCard;
}

void CCarSelOfficialDlg::DestroyCards()
{
    for (POSITION pos = m_trucks.GetHeadPosition(); pos;)
        DestroyCardWindow<CCarSelOfficialCardDlg>(m_trucks.GetNext(pos).card);
    // Emptying the records makes the second call, from the destructor after OnDestroy, do nothing.
    m_trucks.RemoveAll();
}
