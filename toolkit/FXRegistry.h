#pragma once
// The application's settings registry: a settings store that knows the
// application's and the vendor's names and loads and saves itself. Loading
// and saving are virtual, so that a program can keep its settings anywhere;
// this class keeps the plain per-user layout:
//   read:  $FOXDIR, else the first "foxrc" directory of /etc, /usr/lib,
//          /usr/local/lib, else of $PATH (all unmarked); then ~/.foxrc
//          (the user's own files marked, so they win and are saved)
//   write: ~/.foxrc[/vendor]/application, through a temporary file moved
//          over it.
// In each directory: "Desktop", then "vendor/vendor" and
// "vendor/application", or without a vendor "application".
#include "toolkit/FXSettings.h"

class FXRegistry : public FXSettings {
public:
    FXRegistry(const FXWString& akey = FXWString(), const FXWString& vkey = FXWString());

    // TRUE when at least one file was read.
    virtual FXbool read();
    // TRUE when the settings were saved or nothing had changed; clears the
    // modified flag on success.
    virtual FXbool write();

    // The desktop, vendor and application files of one directory, the
    // application's own file with the mark given; TRUE when any was read.
    FXbool readFromDir(const FXWString& dirname, FXbool mark);

    const FXWString& getAppKey() const { return applicationkey; }
    const FXWString& getVendorKey() const { return vendorkey; }

protected:
    FXWString applicationkey;
    FXWString vendorkey;
};
