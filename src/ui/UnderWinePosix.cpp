// A program built for Linux never runs under wine.
#include "UnderWine.h"

bool RunningUnderWine() {
    return false;
}
