// The interactive loop: line editing and history, :help, :strict, :quit, variables.
#pragma once

#include "eval.h"

namespace tovcli {

// Runs until :quit or end of input; returns the exit status.
int repl(Session& session, bool json, bool colour);

}  // namespace tovcli
