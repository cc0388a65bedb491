/*
 * Makes and removes familiar-truck cards for the shared scrolling list. Each card gets its
 * record's fields and the owner window, and the list's record keeps the card pointer so
 * DestroyCards can find and delete it.
 */
#include "client/publish/CarSelFriendDlg.h"
#include "client/publish/CarSelFriendCardDlg.h"
#include "resources/OrdersRes.h"

IMPLEMENT_DYNAMIC(CCarSelFriendDlg, CCarSelListDlg)

CCarSelFriendDlg::CCarSelFriendDlg() = default;

CCarSelFriendDlg::~CCarSelFriendDlg()
{
    DestroyCards();
}

CWnd* CCarSelFriendDlg::CreateCard(int nIndex)
{
    POSITION pos = m_trucks.FindIndex(nIndex);
    if (!pos)
        return nullptr;
    FriendTruckInfo& truck = m_trucks.GetAt(pos);
    CCarSelFriendCardDlg* pCard = new CCarSelFriendCardDlg;
    pCard->m_hOwner = m_hOwner;
    pCard->m_truck = truck;
    // Only the list's record holds the card pointer; the card's own record carries none.
    pCard->m_truck.card = nullptr;
    if (!pCard->Create(IDD_CARSEL_FRIEND_CARD, this))
    {
        delete pCard;
        return nullptr;
    }
    truck.card = pCard;
    return pCard;
}

void CCarSelFriendDlg::DestroyCards()
{
    for (POSITION pos = m_trucks.GetHeadPosition(); pos;)
        DestroyCardWindow<CCarSelFriendCardDlg>(m_trucks.GetNext(pos).card);
    // Emptying the records makes a second call find nothing. OnDestroy and the destructor both
    // call this.
    m_trucks.RemoveAll();
}
