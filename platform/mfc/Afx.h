// The non-window part of our class-library layer.
#pragma once

#include "mfc/String.h"
#include "mfc/Collections.h"
#include "mfc/Geometry.h"
#include "mfc/SyncObjects.h"
#include "mfc/WinThread.h"
#include "mfc/MessageBox.h"
