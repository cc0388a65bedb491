// The window part of our class-library layer, on top of the non-window part.
#pragma once

#include "mfc/Afx.h"
#include "mfc/Object.h"
#include "mfc/MessageMap.h"
#include "mfc/Wnd.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/Controls.h"
#include "mfc/Dialog.h"
#include "mfc/DataExchange.h"
#include "mfc/WinApp.h"
