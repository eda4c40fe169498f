// The engine compiled for the calculator's owner type, so that its Finalize is a direct call
// inlined into the resolver's loop. The one source of the core that sees both the loop and the
// plug-in's handler; the engine knows nothing of the plug-in, and the plug-in uses the engine
// through its public header only.
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>

#include "engine/Engine.h"
#include "plugin/MathEvents.h"
#include "plugin/ReportEvents.h"

namespace tallyline {

template class BasicSymbolEngine<MathPlugin::Events>;
// The engine of the failure report, the same loop over the owner that keeps places.
template class BasicSymbolEngine<math::ReportEvents>;

}  // namespace tallyline
