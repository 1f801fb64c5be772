// The program the user starts on Linux: loads the application library
// data/app.so from the program's own folder and runs its entry point with
// the program's arguments (without its own path).
#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using EntryPoint = int (*)(int, char**, void*);

// The folder of the running executable, whatever the working directory.
std::string programFolder(const char* argv0)
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program;
    if (length > 0) {
        program.assign(path, size_t(length));
    } else if (argv0 && realpath(argv0, path)) {
        program = path;
    } else {
        return ".";
    }
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? "." : program.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    // A crash (a favicon decoder, say) must not leave the decrypted vault or
    // the master password in a core file.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);

    const std::string library = programFolder(argc > 0 ? argv[0] : nullptr) + "/data/app.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "arcavo: cannot load the application library %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, "arcavo_app_main"));
    if (!entry) {
        std::fprintf(stderr, "arcavo: %s has no entry point arcavo_app_main: %s\n", library.c_str(), dlerror());
        return 1;
    }
    // Linux arguments are UTF-8 already; the program's own path stays out.
    std::vector<char*> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    arguments.push_back(nullptr);
    return entry(int(arguments.size()) - 1, arguments.data(), nullptr);
}
