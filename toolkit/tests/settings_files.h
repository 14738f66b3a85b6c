#pragma once
// A settings store whose six file operations work on texts in memory and
// record every call. Its line reader drops line ends as the programs' file
// layer does, or keeps the line feed as the C library's fgets does.
#include "toolkit/FXWString.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace settings_test {

inline std::string narrow(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}
inline FXWString wide(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

template <class Base>
class Recording : public Base {
public:
    using Base::Base;

    std::map<std::string, std::string> files;
    std::set<std::string> unwritable;  // openWrite stores 0 for these
    std::vector<std::string> calls;
    bool keepLineFeed = false;
    // Every text handed to writeText, which must be neither empty nor hold a
    // line end or a 0 byte.
    std::vector<std::string> texts;

protected:
    struct open_file {
        std::string* data;
        size_t pos;
    };

    void* openRead(void** handle, const FXWString& filename) override {
        std::string n = narrow(filename);
        calls.push_back("openRead " + n);
        auto it = files.find(n);
        *handle = it == files.end() ? NULL : track(&it->second);
        return *handle;
    }
    void* openWrite(void** handle, const FXWString& filename) override {
        std::string n = narrow(filename);
        calls.push_back("openWrite " + n);
        if (unwritable.count(n)) {
            *handle = NULL;
        } else {
            files[n].clear();
            *handle = track(&files[n]);
        }
        return *handle;
    }
    FXbool readLine(FXchar* buffer, FXint size, void** handle) override {
        calls.push_back("readLine");
        open_file* f = static_cast<open_file*>(*handle);
        const std::string& d = *f->data;
        if (f->pos >= d.size() || size <= 0) return FALSE;
        FXint n = 0;
        while (f->pos < d.size() && n < size - 1) {
            char c = d[f->pos++];
            if (c == '\n') {
                if (keepLineFeed) buffer[n++] = c;
                break;
            }
            if (c == '\r' && !keepLineFeed) continue;
            buffer[n++] = c;
        }
        buffer[n] = 0;
        return TRUE;
    }
    void closeFile(void** handle, FXbool reading) override {
        calls.push_back(std::string("closeFile ") + (*handle ? "open" : "0") +
                        (reading ? " true" : " false"));
        *handle = NULL;
    }
    FXbool writeText(const FXchar* text, void** handle) override {
        calls.push_back("writeText");
        texts.push_back(text);
        static_cast<open_file*>(*handle)->data->append(text);
        return TRUE;
    }
    FXbool writeLineEnd(void** handle) override {
        calls.push_back("writeLineEnd");
        static_cast<open_file*>(*handle)->data->push_back('\n');
        return TRUE;
    }

private:
    void* track(std::string* data) {
        handles.push_back(std::make_unique<open_file>(open_file{data, 0}));
        return handles.back().get();
    }
    std::vector<std::unique_ptr<open_file>> handles;
};

}  // namespace settings_test
