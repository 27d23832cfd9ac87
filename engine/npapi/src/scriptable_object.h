#pragma once
// The movie's scriptable object, as NPP_GetValue hands it out: the transport and frame methods on the
// instance's player, "LoadMovie", the movie's variables ("GetVariable", "SetVariable"), the
// ExternalInterface callbacks it added ("CallFunction"), and the property "Loop". Once its instance is
// gone the object stays valid for the browser's references and answers false to everything.

#include "mv/sdk/npapi_funcs.h"

namespace mv::npapi {

class PluginInstance;

// A new object for `instance`, with one reference; null when the browser cannot make one.
NPObject* create_scriptable(NPP npp, PluginInstance& instance);
// Cuts the object off from its instance, which is going.
void detach_scriptable(NPObject* object);

} // namespace mv::npapi
