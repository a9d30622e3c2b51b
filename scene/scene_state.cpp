// SPDX-License-Identifier: MIT
// Storage of the scene state; its starting values are the struct's own.
#include "scene/scene_state.h"

TSceneState Scene;
