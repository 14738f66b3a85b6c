#pragma once
// The window trace's ITEM lines for the views onto the disk browser: every
// disk, extended partition and region item with its disk number, first
// sector and rectangle. Registered once, when the first view is created.
void registerDiskItemTrace();
