/*
 * Runs one command on a save file and turns the outcome into an exit status. runStoreCommand takes
 * the options out of the arguments and sends log lines to standard error while runParsed works.
 * runParsed checks the word count, and for a set also the type and value, before it opens the
 * shared UserDefault, so a mistyped command never touches the save. It then does one action,
 * flushes if something changed and closes the store.
 */
#include "StoreCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/Log.h"
#include "core/UserDefault.h"

namespace pollen {

namespace {

const char* const USAGE =
    "usage: buzzkin store dump | get KEY | set KEY TYPE VALUE | delete KEY [--data DIR]\n"
    "       TYPE is bool, int, double or string";

// Returns the exit status 2 itself, so a caller can print the problem and leave in one statement.
int usage(const std::string& problem) {
    std::cerr << problem << "\n" << USAGE << std::endl;
    return 2;
}

// Keeps one entry per line whatever a string holds.
std::string escapeForDump(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is doubled as well, so a real tab (printed as a backslash and t)
            // differs from a backslash followed by t in the text (printed as two backslashes and
            // t).
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Resets out, then fills the one field that belongs to the type. The whole text has to be used up
// by the number: "12" passes, "12x" does not. On false, problem holds the message for a rejected
// text.
bool parseValue(StoreType type, const std::string& text, StoreValue& out, std::string& problem) {
    out = StoreValue();
    out.type = type;
    switch (type) {
        case STORE_TYPE_BOOL:
            if (text == "true" || text == "1") {
                out.integer = 1;
            } else if (text == "false" || text == "0") {
                out.integer = 0;
            } else {
                problem = "not a bool (true, false, 1 or 0): " + text;
                return false;
            }
            return true;
        case STORE_TYPE_INT: {
            // strtoll sets errno on overflow but never clears it, so an older ERANGE would reject
            // a good number.
            errno = 0;
            char* end = nullptr;
            long long value = std::strtoll(text.c_str(), &end, 10);
            // Empty text needs its own test: end then equals the start, which is also the end of
            // the text. 9223372036854775808 is read to its last digit but is one too large, so
            // only ERANGE catches it.
            if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE) {
                problem = "not a 64-bit integer: " + text;
                return false;
            }
            out.integer = value;
            return true;
        }
        case STORE_TYPE_DOUBLE: {
            errno = 0;
            char* end = nullptr;
            double value = std::strtod(text.c_str(), &end);
            // strtod reads "inf" and "nan" completely and without ERANGE, so isfinite has to
            // reject them; 1e999 sets ERANGE.
            if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
                !std::isfinite(value)) {
                problem = "not a finite number: " + text;
                return false;
            }
            out.real = value;
            return true;
        }
        case STORE_TYPE_STRING:
            out.text = text;
            return true;
    }
    return false;
}

// Picks the setter by the type tag. A bool travels in the integer field as 0 or 1.
void storeValue(UserDefault* store, const std::string& key, const StoreValue& value) {
    switch (value.type) {
        case STORE_TYPE_BOOL:
            store->setBoolForKey(key, value.integer != 0);
            break;
        case STORE_TYPE_INT:
            store->setInteger64ForKey(key, value.integer);
            break;
        case STORE_TYPE_DOUBLE:
            store->setDoubleForKey(key, value.real);
            break;
        case STORE_TYPE_STRING:
            store->setStringForKey(key, value.text);
            break;
    }
}

int runParsed(const std::vector<std::string>& words, const std::string& dataDir) {
    if (words.empty()) return usage("missing sub-command");
    const std::string& command = words[0];
    // The count includes the sub-command itself, so "set KEY TYPE VALUE" is 4 words. 0 marks an
    // unknown word and cannot be a real count, as words is not empty here.
    const size_t expected = command == "dump"                         ? 1
                            : command == "get" || command == "delete" ? 2
                            : command == "set"                        ? 4
                                                                      : 0;
    if (expected == 0) return usage("unknown sub-command: " + command);
    if (words.size() != expected) return usage("wrong number of arguments for " + command);

    StoreValue parsed;
    if (command == "set") {
        StoreType type;
        if (!StoreValue::parseTypeName(words[2], type)) {
            return usage("unknown type: " + words[2]);
        }
        std::string problem;
        if (!parseValue(type, words[3], parsed, problem)) {
            std::cerr << problem << std::endl;
            return 2;
        }
    }

    UserDefault* store = UserDefault::getInstance();
    std::string folder = dataDir.empty() ? "." : dataDir;
    // A save that can only be read (a read-only folder, the good copy) can still be shown; a
    // change to it then fails at the flush below.
    if (!store->open(folder + "/" + UserDefault::FILE_NAME) &&
        store->getLoad() == pollen::STORE_LOAD_FRESH) {
        std::cerr << "cannot open the store in " << folder << std::endl;
        store->close();
        return 2;
    }

    int status = 0;
    if (command == "dump") {
        for (const auto& [key, value] : store->getAllEntries()) {
            // Three fields separated by tabs. Key and value are escaped, so a tab inside them does
            // not split the line wrongly.
            std::cout << escapeForDump(key) << '\t' << StoreValue::typeName(value.type) << '\t'
                      << escapeForDump(value.toString()) << '\n';
        }
    } else if (command == "get") {
        StoreValue value;
        if (store->getValue(words[1], value)) {
            // Unlike dump, the value is printed unescaped, so a string with line breaks covers
            // several lines.
            std::cout << value.toString() << '\n';
        } else {
            std::cerr << "no such key: " << words[1] << std::endl;
            status = 1;
        }
    } else if (command == "delete") {
        StoreValue value;
        // The lookup only decides the message and the status; the delete below runs either way.
        if (!store->getValue(words[1], value)) {
            std::cerr << "no such key: " << words[1] << std::endl;
            status = 1;
        }
        store->deleteValueForKey(words[1]);
    } else {
        storeValue(store, words[1], parsed);
    }
    // Flushing before close lets a failed save be reported and change the status to 1.
    if (store->hasPendingChanges() && !store->flush()) {
        std::cerr << "the change could not be saved" << std::endl;
        status = 1;
    }
    std::cout.flush();
    store->close();
    return status;
}

}  // namespace

int runStoreCommand(const std::vector<std::string>& args, const std::string& dataDir) {
    std::vector<std::string> words;
    std::string folder = dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        // Only the first word is dropped, so a key named "store" still works in "get store".
        if (i == 0 && args[i] == "store") continue;
        if (args[i] == "--data") {
            if (i + 1 >= args.size()) return usage("--data needs a folder");
            // Takes the folder and steps over it, so it is not counted as a word; with several
            // --data options the last one wins.
            folder = args[++i];
            continue;
        }
        words.push_back(args[i]);
    }

    // Standard output carries only the data; log lines of the store go to standard error.
    setLogToStdout(false);
    // The number returned identifies this sink, so that exactly this one is removed after the
    // command.
    int sink = addLogSink([](const std::string& line) { std::cerr << line << std::endl; });
    int status = runParsed(words, folder);
    removeLogSink(sink);
    setLogToStdout(true);
    return status;
}

}  // namespace pollen
