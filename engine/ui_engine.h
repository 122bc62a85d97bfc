#pragma once

// The engine's interface for the launcher (C).
#include "engine/ue_method_channel.h"
#include "engine/ue_plugin_registrar.h"
#include "engine/ue_plugin_registry.h"
#include "engine/ue_project.h"
#include "engine/ue_view.h"
