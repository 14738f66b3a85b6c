/*
 * Copies a base item to the heap; a subclass with its own data must override clone, or its copies
 * are sliced.
 */
#include "views/FXQBrowserItem.h"

FXQBrowserItem* FXQBrowserItem::clone() const { return new FXQBrowserItem(*this); }
