// The program the user starts on Linux: loads the application library
// data/app.so from the program's own folder and runs its entry point with
// the program's arguments (without its own path).
#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using EntryPoint = int (*)(int, char**, void*);

// The folder of the running executable, as the kernel knows it; empty when
// it cannot be told. Neither argv[0] nor the working directory is trusted:
// either could make the program load a library planted elsewhere.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string program(path, size_t(length));
    const size_t slash = program.rfind('/');
    if (program.front() != '/' || slash == std::string::npos)
        return {};
    return program.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    // A crash (a favicon decoder, say) must not leave the decrypted vault or
    // the master password in a core file.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);

    // Answered here, without the application library or a display.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("arcavo %s\n", ARCAVO_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    const std::string folder = programFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "arcavo: cannot tell the folder of the program\n");
        return 1;
    }
    const std::string library = folder + "/data/app.so";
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
