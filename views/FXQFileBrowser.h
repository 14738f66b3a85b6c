#pragma once
// The document behind every file-choosing screen: root and current
// directory, the current item, file-name filters, a history of chosen
// paths, file types, and the views that show it. Views register with
// (SEL_CREATE, 0) and leave with (SEL_DESTROY, 0); they learn what changed
// through change bits, and the target hears of every change with the
// current item.
#include "toolkit/FXId.h"
#include "views/FXQFileBrowserItem.h"

#include <list>
#include <memory>
#include <set>
#include <vector>

class FXComposite;
class FXIcon;
class FXWindow;
class FXQFileBrowser;
class FXQFilePreview;

// One filter line: the whole text, its upper-cased patterns and the
// extension a new name gets.
struct FXQFileFilter {
    FXWString text;
    std::vector<FXWString> patterns;
    FXWString defaultExtension;
};

using FXQFilePreviewFactory = FXQFilePreview* (*)(FXComposite* parent, FXQFileBrowser* browser);

// Preview panes for files and for directories.
FXQFilePreview* makeDefaultPreview(FXComposite* parent, FXQFileBrowser* browser);
FXQFilePreview* makeDirPreview(FXComposite* parent, FXQFileBrowser* browser);

// What entries matching a pattern look like. kinds: 0x1 files, 0x2
// directories, 0x4 drives and network places.
struct FXQFileType {
    enum : FXuint { FILES = 0x1, DIRECTORIES = 0x2, CONTAINERS = 0x4 };
    FXWString pattern;
    FXIcon* icon = nullptr;
    FXIcon* openIcon = nullptr;
    FXWString description;
    FXQFilePreviewFactory previewFactory = makeDefaultPreview;
    FXuint kinds = FILES;
};

class FXQFileBrowser : public FXId {
    FXDECLARE(FXQFileBrowser)
public:
    // The identifier of every notice to views.
    enum { ID_NOTIFY = 54 };
    enum : FXuint { CHANGED_CURRENT = 0x10, CHANGED_FILTERS = 0x20, CHANGED_ALL = 0xFFFFFFFFu };
    static constexpr FXint BUILTIN_ICONS = 26;

    // Shows a message box of the given kind and answers the button chosen
    // (0x4 for "yes"); by default the framework's message box.
    using MessageBoxFunction = FXuint (*)(FXWindow* owner, FXuint kind, const FXWString& text);
    static MessageBoxFunction messageBox;

    FXQFileBrowser(i_dir* root, FXApp* app, FXObject* target = nullptr, FXSelector message = 0);
    static FXQFileBrowser* make(i_dir* root, FXApp* app, FXObject* target = nullptr, FXSelector message = 0);
    ~FXQFileBrowser() override;

    // Enumeration of the current directory.
    virtual FXQFileBrowserItem* nextItem(FXbool restart);
    virtual void refresh();
    virtual FXbool isVisible(i_dir* dir, i_dir::iterator* entry);
    virtual FXbool hasChildren(FXQFileBrowserItem* item);
    virtual FXIcon* getIcon(FXQFileBrowserItem* item);
    virtual FXIcon* getOpenIcon(FXQFileBrowserItem* item);
    virtual FXIcon* getOverlayIcon(FXQFileBrowserItem* item);
    virtual i_dir* openDefaultRoot();
    virtual FXint addFilters(const FXWString& text);
    virtual void setHistorySection(const FXWString& name);
    virtual void addHistory(const FXWString& text);
    virtual void addCurrentToHistory();
    virtual void saveHistory();
    virtual void loadHistory();
    virtual void addFileType(const FXQFileType& type);
    virtual void removeFileType(const FXWString& pattern);
    virtual FXWString getDescription(FXQFileBrowserItem* item);
    virtual FXWString getDisplayName(FXQFileBrowserItem* item);
    virtual FXint compareItems(FXQFileBrowserItem* a, const FXWString& labelA, FXQFileBrowserItem* b,
                               const FXWString& labelB);
    virtual FXbool onItemMenu(FXQFileBrowserItem* item, FXWindow* window, FXint x, FXint y);
    virtual FXbool confirmWrite(FXWindow* owner = nullptr);
    virtual void* startWatch(FXQFileBrowserItem* item);
    virtual void stopWatch(void* handle);
    virtual FXbool fillInfo(FXQFileBrowserItem* item);

    // Current item and directories.
    FXQFileBrowserItem* setCurrentItem(const FXQFileBrowserItem* item, FXbool notify);
    FXQFileBrowserItem* setCurrentEntry(i_dir* dir, i_dir::iterator* entry, FXbool notify);
    FXQFileBrowserItem* openPath(const FXWString& path, FXbool notify);
    void setCurrentDirectory(i_dir* dir, FXbool notify);
    void openDirectory(const FXWString& path, FXbool notify);
    i_dir* getCurrentDirectory(FXbool resolve);
    FXQFileBrowserItem* getCurrentItem() const { return currentItem.get(); }
    FXQFileBrowserItem* getRootItem() const { return rootItem.get(); }
    FXWString getCurrentPath();
    void setTarget(FXObject* t, FXSelector m) {
        target = t;
        message = m;
    }
    FXObject* getTarget() const { return target; }
    FXSelector getSelector() const { return message; }
    void setDriveMask(FXuint mask);
    FXuint getDriveMask() const { return driveMask; }

    void clearFilters();
    FXbool setCurrentFilter(FXuint index);
    const FXQFileFilter* getCurrentFilter() const;
    FXuint getCurrentFilterIndex() const { return currentFilter; }
    const std::vector<FXQFileFilter>& getFilters() const { return filters; }
    const std::list<FXWString>& getHistory() const { return history; }

    const FXQFileType* findFileType(FXQFileBrowserItem* item);
    const FXQFileType* findFileTypeByPattern(const FXWString& pattern);
    const std::list<FXQFileType>& getFileTypes() const { return fileTypes; }
    FXIcon* getBuiltinIcon(FXint index);

    // Tells every view but one the bits, then the target.
    void notify(FXObject* except, FXuint bits);
    // Sends (type, ID_NOTIFY) with data to every view.
    void notifyViews(FXuint type, void* data);

    long onAttach(FXObject* sender, FXSelector sel, void* ptr);
    long onDetach(FXObject* sender, FXSelector sel, void* ptr);
    long onSelect(FXObject* sender, FXSelector sel, void* ptr);
    long onDeselect(FXObject* sender, FXSelector sel, void* ptr);

    // Parses one filter line.
    static FXQFileFilter parseFilter(const FXWString& line);

protected:
    FXQFileBrowser();

public:
    // The pictures of the built-in icons, 16 x 48 PNG strips in the order
    // desktop, globe, workgroup, host, document, program, closed folder,
    // open folder, share, floppy, hard disk, network drive, CD drive.
    struct IconPicture {
        const void* data;
        FXuint size;
    };
    static IconPicture iconPictures[13];

private:
    void acquireBuiltinIcons();
    void releaseBuiltinIcons();
    static FXIcon* builtinIcon(FXint index);
    FXbool matchesFilter(const FXWString& name) const;
    FXIcon* kindIcon(FXint kind, FXbool open) const;

    std::set<FXObject*> views;
    std::vector<FXQFileFilter> filters;
    FXuint currentFilter = 0;
    std::unique_ptr<i_dir> currentDirectory;
    std::list<FXWString> history;
    FXWString historySection;
    std::unique_ptr<FXQFileBrowserItem> rootItem;
    std::unique_ptr<FXQFileBrowserItem> currentItem;
    std::list<FXQFileType> fileTypes;
    FXObject* target = nullptr;
    FXSelector message = 0;
    std::unique_ptr<i_dir::iterator> enumeration;
    FXuint driveMask = 0xff;
};
