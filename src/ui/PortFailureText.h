// The line that follows "Nie udało się otworzyć portu szeregowego COMn." and says why.
#pragma once

#include "link/OpenFailure.h"

#include <QString>

// Empty when the cause is unknown or there was no failure: then the first line stands alone.
QString PortFailureText(const OpenFailure& failure);
