// The reader and writer registries: lookups by name and extension, and the choice of a reader
// by content.
#include "registry/Reader.h"
#include "registry/Writer.h"

namespace ssmod {

std::string ExtensionOf(std::string_view path) {
    size_t slash = path.find_last_of("/\\");
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

namespace {

template <typename Module>
void AddModule(std::vector<Module>& modules, const Module& module) {
    for (Module& m : modules) {
        if (m.name == module.name) {
            m = module;
            return;
        }
    }
    modules.push_back(module);
}

template <typename Module>
const Module* FindByName(const std::vector<Module>& modules, std::string_view name) {
    for (const Module& m : modules) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

template <typename Module>
bool Names(const Module& m, const std::string& ext) {
    if (ext.empty()) return false;
    for (const std::string& e : m.extensions) {
        if (e == ext) return true;
    }
    return false;
}

template <typename Module>
const Module* FindByExtension(const std::vector<Module>& modules, std::string_view path) {
    std::string ext = ExtensionOf(path);
    for (const Module& m : modules) {
        if (Names(m, ext)) return &m;
    }
    return nullptr;
}

}  // namespace

void ReaderRegistry::Add(const ReaderModule& module) { AddModule(modules_, module); }

const ReaderModule* ReaderRegistry::ByName(std::string_view name) const { return FindByName(modules_, name); }

const ReaderModule* ReaderRegistry::ByExtension(std::string_view path) const {
    return FindByExtension(modules_, path);
}

const ReaderModule* ReaderRegistry::Choose(std::string_view data, std::string_view path) const {
    const std::string ext = ExtensionOf(path);
    const ReaderModule* certain = nullptr;
    const ReaderModule* plausible = nullptr;
    for (const ReaderModule& m : modules_) {
        if (m.recognize == nullptr) continue;
        Recognition r = m.recognize(data);
        if (r == Recognition::CERTAIN) {
            if (Names(m, ext)) return &m;
            if (certain == nullptr) certain = &m;
        } else if (r == Recognition::PLAUSIBLE && plausible == nullptr && Names(m, ext)) {
            plausible = &m;
        }
    }
    return certain != nullptr ? certain : plausible;
}

void WriterRegistry::Add(const WriterModule& module) { AddModule(modules_, module); }

const WriterModule* WriterRegistry::ByName(std::string_view name) const { return FindByName(modules_, name); }

const WriterModule* WriterRegistry::ByExtension(std::string_view path) const {
    return FindByExtension(modules_, path);
}

OutputWriter::~OutputWriter() = default;
void OutputWriter::Explain(std::ostream&) {}
long OutputWriter::ReplacedCharacters() const { return 0; }
std::string OutputWriter::Failure() const { return {}; }
bool OutputWriter::WritesToStream() const { return false; }

}  // namespace ssmod
