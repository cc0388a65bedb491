/*
 * Creates CEvent's unnamed event, initially signalled when bInitiallyOwn, and closes it.
 */
#include "mfc/SyncObjects.h"

CEvent::CEvent(bool bInitiallyOwn, bool bManualReset)
{
    m_hObject = ::CreateEventW(nullptr, bManualReset ? TRUE : FALSE, bInitiallyOwn ? TRUE : FALSE, nullptr);
}

CEvent::~CEvent()
{
    if (m_hObject)
        ::CloseHandle(m_hObject);
}
