// Tells the server's repeats of a held key from new presses. SDL takes a
// key press for a repeat only while its own record holds the key down, and
// SDL lets go of every key when one of its windows loses the keyboard: the
// server's repeats of a key still held then come as new presses, to the
// window that has the keyboard now (the program's own window, once a dialog
// or box the key was pressed in has gone). The server sends no release
// between its repeats, so a press of a key it last saw pressed is a repeat;
// what it tells of the keys held whenever the keyboard or the pointer comes
// into a window keeps that right when a release went to another program.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

// For each X event SDL is about to turn into events of its own.
void VellNoteX11KeyEvent(const XEvent& event);
// For SDL's key press made of the X event noted last: marked as a repeat
// when the server repeats a held key.
void VellMarkX11KeyRepeat(SDL_KeyboardEvent& key);
