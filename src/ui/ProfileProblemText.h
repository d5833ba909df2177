// What is wrong with a profile file, in a sentence that names its key or line.
#pragma once

#include "device/CProfileFile.h"

#include <QString>

QString ProfileProblemText(const ProfileProblem& problem);
