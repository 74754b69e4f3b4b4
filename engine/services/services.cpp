/*
 * Carries the game's requests to the platform and keeps what outlives a call, such as accepted
 * addresses, running openers and the memory size. open_address() checks and records an address,
 * then starts the opener without waiting for it. end_frame() later collects openers that have
 * ended through reap_children(), which turns a bad exit into a failure record.
 */
#include "engine/services/services.h"

#include <cerrno>
#include <cstring>

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/world.h"
#include "engine/services/device_memory.h"

extern char** environ;

namespace nt {

// ads_ is built from config_, not from the parameter, which has been moved from by then; config_
// must stay declared before ads_.
Services::Services(World& world, ServicesConfig config)
    : world_(world), config_(std::move(config)), ads_(config_.ads) {}

// Collects the openers that have already ended; one still running is not waited for.
Services::~Services() { reap_children(); }

bool Services::open_address(std::string_view address) {
    const AddressVerdict verdict = check_address(address);
    if (verdict != AddressVerdict::Allowed) {
        world_.log().write("services: refused to open \"", printable_address(address), "\" (", describe(verdict), ")");
        return false;
    }
    opened_.emplace_back(address);
    if (world_.headless() || !config_.open_addresses) {
        world_.log().info("services: open address ", opened_.back(), " (not opened in this run)");
        return true;
    }
    const std::string& url = opened_.back();
    // An argument vector straight to the opener: nothing in the address is interpreted.
    char* argv[] = {const_cast<char*>(config_.opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, config_.opener.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        world_.log().error("services: cannot run ", config_.opener, " to open ", url, ": ", std::string_view(std::strerror(rc)));
        failures_.push_back({url, "no program to open addresses (" + config_.opener + ")"});
        return false;
    }
    children_.push_back({pid, url});
    world_.log().info("services: opening ", url);
    return true;
}

void Services::reap_children() {
    std::erase_if(children_, [this](const Child& c) {
        int status = 0;
        // With WNOHANG the result is 0 while the opener still runs, and the entry stays for a
        // later frame.
        const pid_t r = waitpid(c.pid, &status, WNOHANG);
        if (r == c.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // -1 marks an end by signal and selects the wording of the log line.
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            world_.log().write("services: ", config_.opener, " could not open ", c.address,
                               code >= 0 ? " (exit status " : " (stopped by a signal", code >= 0 ? std::to_string(code) : "", ")");
            failures_.push_back({c.address, "nothing on this computer opens it"});
        }
        // ECHILD means there is no such child left to wait for, so keeping the entry would poll
        // for it without end.
        return r == c.pid || (r < 0 && errno == ECHILD);
    });
}

void Services::quit() { world_.request_quit(); }

int Services::device_memory_mb() {
    // Negative means not read yet. The fallback is stored as well, so a failed read is not
    // repeated at each call.
    if (memory_mb_ >= 0) return memory_mb_;
    if (auto mb = read_memory_mb(config_.meminfo_path)) {
        memory_mb_ = *mb;
    } else {
        memory_mb_ = config_.fallback_memory_mb;
        world_.log().write("services: cannot read the memory size from ", config_.meminfo_path, "; assuming ",
                           memory_mb_, " MB");
    }
    return memory_mb_;
}

void Services::set_quality_level(int level) {
    if (!quality_.set(level))
        world_.log().write("services: quality level ", level, " is outside 0..", quality_.count() - 1, "; using ",
                           quality_.current());
}

void Services::animate(World&, float delta) { tweens_.advance(delta); }

void Services::end_frame(World& world) {
    ads_.update(world.clock().unscaled_delta);
    if (!children_.empty()) reap_children();
}

} // namespace nt
