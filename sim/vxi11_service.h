// VXI-11 for k5830-sim --vxi11: the server, and how clients find it (the
// system's rpcbind, or the simulator's own portmapper).
#pragma once

#include <memory>
#include <string>

#include "instrument_model.h"
#include "message_log.h"
#include "portmapper.h"
#include "rpcbind_registration.h"
#include "sim_server.h"
#include "vxi11_server.h"

class Vxi11Service {
public:
    Vxi11Service(InstrumentModel* model, MessageLog* log) : server_(model, log) {}

    // Listens and registers as options say and joins server's loop; false
    // with the reason in error. *notice gets the lines to print (a
    // portmapper that could not be had is a warning there, not a failure:
    // the core channel is still reached by its port).
    bool Start(const SimOptions& options, SimServer* server, std::string* notice,
               std::string* error);
    int CorePort() const { return server_.CorePort(); }

private:
    Vxi11Server server_;
    std::unique_ptr<Portmapper> portmapper_;
    std::unique_ptr<RpcbindRegistration> rpcbind_;
};
