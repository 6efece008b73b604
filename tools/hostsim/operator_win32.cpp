// Windows: the operator's events as real input messages through the
// thread's message queue.
#include "operator.h"
#include "plugin_loader.h"

namespace hostsim {

std::unique_ptr<Operator> MakeOperator(PluginLibrary&) { return nullptr; }

}  // namespace hostsim
