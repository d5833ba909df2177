// One ReadAll against the scripted device, with every invariant of the read checked.
#pragma once

#include "AnswerModel.h"
#include "ManagerSession.h"

// Gives what ReadAll gave.
bool ProbeReadAll(ManagerSession& session, AnswerModel& model);
