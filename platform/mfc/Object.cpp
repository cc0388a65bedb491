/*
 * Defines CObject's run-time record: no creation function and no base.
 */
#include "mfc/Object.h"

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), nullptr, nullptr};
