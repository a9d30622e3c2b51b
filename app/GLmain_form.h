// SPDX-License-Identifier: MIT
// The main window's description: its stored properties and event wiring.
#pragma once

#include "app/GLmain.h"
#include "platform/form.h"

inline const FormDescription<TFormMain> FormMainDescription = {
    .Properties = {.Left = 110, .Top = 46, .Width = 648, .Height = 507, .Caption = "", .Sizeable = true},
    .OnCreate = &TFormMain::FormCreate,
    .OnDestroy = &TFormMain::FormDestroy,
    .OnKeyDown = &TFormMain::FormKeyDown,
    .OnPaint = &TFormMain::FormPaint,
    .OnResize = &TFormMain::FormResize,
};
