// One ReadAll against the scripted device, with every invariant of the read checked.
#pragma once

#include "AnswerModel.h"
#include "ManagerSession.h"

// Gives what ReadAll gave. While every answer the read uses is clean, its outcome is predicted
// whole; past one that is not, the read is held to the rules for replies in doubt.
bool ProbeReadAll(ManagerSession& session, AnswerModel& model);
