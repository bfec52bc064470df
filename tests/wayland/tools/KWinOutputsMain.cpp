// Sets the scale of one of KWin's outputs through KWin's output management protocol, as the
// desktop's display settings would, for the end-to-end tests under KWin: its virtual outputs
// all have one size, and a scale gives one of them another size in the layout.
//   kwin-outputs X SCALE
// scales the output whose left edge is at X of the layout; exits 0 once KWin has applied it.
#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Output {
    kde_output_device_v2* device = nullptr;
    int x = 0;
};

std::vector<Output*> outputs;
kde_output_management_v2* management = nullptr;
// The configuration's outcome: 0 while it waits, 1 applied, -1 refused.
int outcome = 0;

template <typename... Arguments>
void ignore(void*, kde_output_device_v2*, Arguments...)
{
}

void geometry(void* data, kde_output_device_v2*, int32_t x, int32_t, int32_t, int32_t, int32_t,
    const char*, const char*, int32_t)
{
    static_cast<Output*>(data)->x = x;
}

// Every event of the version bound (2); later versions are never asked for.
const kde_output_device_v2_listener deviceListener {
    .geometry = geometry,
    .current_mode = ignore<kde_output_device_mode_v2*>,
    .mode = ignore<kde_output_device_mode_v2*>,
    .done = ignore<>,
    .scale = ignore<wl_fixed_t>,
    .edid = ignore<const char*>,
    .enabled = ignore<int32_t>,
    .uuid = ignore<const char*>,
    .serial_number = ignore<const char*>,
    .eisa_id = ignore<const char*>,
    .capabilities = ignore<uint32_t>,
    .overscan = ignore<uint32_t>,
    .vrr_policy = ignore<uint32_t>,
    .rgb_range = ignore<uint32_t>,
    .name = ignore<const char*>,
};

void applied(void*, kde_output_configuration_v2*) { outcome = 1; }
void failed(void*, kde_output_configuration_v2*) { outcome = -1; }
const kde_output_configuration_v2_listener configurationListener { .applied = applied, .failed = failed };

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0) {
        auto* output = new Output;
        output->device = static_cast<kde_output_device_v2*>(wl_registry_bind(
            registry, name, &kde_output_device_v2_interface, version < 2 ? version : 2));
        kde_output_device_v2_add_listener(output->device, &deviceListener, output);
        outputs.push_back(output);
    } else if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
    }
}

void globalRemove(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener registryListener { global, globalRemove };

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X SCALE\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const double scale = std::strtod(argv[2], nullptr);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin-outputs: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // The globals, then each output's first description.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    kde_output_device_v2* chosen = nullptr;
    for (const Output* output : outputs)
        if (output->x == x)
            chosen = output->device;
    if (!management || !chosen) {
        std::fprintf(stderr, "kwin-outputs: no output management, or no output at x %d\n", x);
        return 1;
    }
    kde_output_configuration_v2* configuration
        = kde_output_management_v2_create_configuration(management);
    kde_output_configuration_v2_add_listener(configuration, &configurationListener, nullptr);
    kde_output_configuration_v2_scale(configuration, chosen, wl_fixed_from_double(scale));
    kde_output_configuration_v2_apply(configuration);
    while (outcome == 0 && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    if (outcome != 1)
        std::fprintf(stderr, "kwin-outputs: KWin did not apply the scale\n");
    return outcome == 1 ? 0 : 1;
}
