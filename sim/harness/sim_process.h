// Runs k5830-sim for a test: started on a free port of 127.0.0.1, its port
// read from the first line it prints, stopped (SIGTERM, then SIGKILL) when
// the object goes.
//
//   SimProcess sim({"--log", path});
//   ASSERT_TRUE(sim.Running()) << sim.Error();
//   std::string row = sim.ResourceTableLine("VXI0::24::INSTR", "intf=2 manf=4095 model=965
//   slot=3");
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class SimProcess {
public:
    // Extra arguments go after "--port 0".
    explicit SimProcess(const std::vector<std::string>& arguments = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Running() const { return port_ > 0; }
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    // With "--vxi11": the core channel's port, and that of the simulator's
    // own portmapper (0 when it registered with rpcbind or has none).
    int Vxi11Port() const { return vxi11Port_; }
    int PortmapperPort() const { return portmapperPort_; }
    // What it printed on starting (its ports, how clients find VXI-11).
    const std::string& StartOutput() const { return startOutput_; }
    // The simulator's process id while it runs (for its processor time).
    pid_t Pid() const { return pid_; }
    // A row of a VISA resource table naming this simulator.
    std::string ResourceTableLine(const std::string& resource,
                                  const std::string& attributes = "") const;
    // The TCPIP SOCKET resource name of this simulator.
    std::string SocketResource() const;
    // Holds the simulator still (SIGSTOP) and lets it go on (SIGCONT): the
    // system keeps taking connections and bytes for it meanwhile.
    bool Suspend();
    bool Resume();
    // Stops the simulator now (a later Port() still gives the old port);
    // true when it ended cleanly on SIGTERM.
    bool Stop();
    // Starts it again, stopped first if it runs, with the same arguments on
    // the same port (as an instrument switched off and on); true when it
    // listens there again.
    bool Restart();

    // Where the simulator program is (set by the build).
    static std::string ProgramPath();

private:
    void Launch(const std::string& port, const std::vector<std::string>& more = {});
    std::vector<std::string> arguments_;
    pid_t pid_ = -1;
    int port_ = 0;
    int vxi11Port_ = 0;
    int portmapperPort_ = 0;
    std::string startOutput_;
    std::string error_;
};
