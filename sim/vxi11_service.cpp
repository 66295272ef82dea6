/*
 * Starts the VXI-11 server and lets clients look up its port, through the system's rpcbind or a
 * portmapper of its own. Only a failure to listen makes Start fail.
 */
#include "vxi11_service.h"

#include <netinet/in.h>

namespace {
constexpr uint32_t kCoreProgram = 0x0607AF, kAbortProgram = 0x0607B0, kVersion = 1;
constexpr int kRpcbindProbeMs = 1000;
}  // namespace

bool Vxi11Service::Start(const SimOptions& options, SimServer* server, std::string* notice,
                         std::string* error) {
    if (!server_.Listen(options.vxi11Port, error)) return false;
    // The loop gets a plain pointer, so this object must outlive its use there.
    server->AddService(&server_);
    *notice = "vxi11 on 127.0.0.1:" + std::to_string(server_.CorePort()) + "\n";
    int port = options.portmapperPort;
    if (port == SimOptions::kRpcbindOr111) {
        port = Portmapper::kStandardPort;
        // If nothing answers within the probe time, port stays at the standard one and the
        // simulator's own portmapper is tried there below.
        if (PortmapperAnswers(port, kRpcbindProbeMs)) {
            rpcbind_ = std::make_unique<RpcbindRegistration>();
            // The abort channel is not registered here; clients get its port from create_link.
            if (rpcbind_->Set(kCoreProgram, kVersion, server_.CorePort())) {
                *notice += "registered with rpcbind on 127.0.0.1:111\n";
            } else {
                *notice += "warning: the portmapper on 127.0.0.1:111 refused the registration\n";
            }
            return true;
        }
    }
    portmapper_ = std::make_unique<Portmapper>();
    std::string why;
    if (!portmapper_->Listen(port, &why)) {
        portmapper_.reset();
        *notice += "warning: no portmapper: " + why + "\n";
        return true;
    }
    portmapper_->Map(kCoreProgram, kVersion, IPPROTO_TCP, server_.CorePort());
    portmapper_->Map(kAbortProgram, kVersion, IPPROTO_TCP, server_.AbortPort());
    server->AddService(portmapper_.get());
    *notice += "portmapper on 127.0.0.1:" + std::to_string(portmapper_->Port()) + "\n";
    return true;
}
