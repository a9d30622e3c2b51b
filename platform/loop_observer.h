// SPDX-License-Identifier: MIT
// An observer of the loop's steps, for a program that reports what the
// viewer does (the end-to-end tests' probe): told after each paint the
// window's handler made, after each buffer swap and each time the loop,
// with nothing left to do, goes to wait for the next message. The viewer
// itself installs none.
#pragma once

enum class LoopStep { Paint, Swap, Wait };

using LoopObserver = void (*)(LoopStep Step);

// Installs the observer; null removes it.
void ObserveLoop(LoopObserver Observer);
// Tells the observer, where one is installed.
void TellLoopObserver(LoopStep Step);
