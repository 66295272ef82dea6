"""A client we did not write: pyvisa with its pure-Python backend talks to the
simulator as a raw socket instrument. Exits 0 when every check holds."""
import sys

import pyvisa

port = int(sys.argv[1])
rm = pyvisa.ResourceManager("@py")
inst = rm.open_resource(f"TCPIP0::127.0.0.1::{port}::SOCKET",
                        read_termination="\n", write_termination="\n", timeout=2000)

def check(what, got, expected):
    if got != expected:
        print(f"{what}: got {got!r}, expected {expected!r}")
        sys.exit(1)

identity = inst.query("*IDN?")
check("identity prefix", identity.split(",")[:2], ["MARROWAY-KELTIC", "K5830"])
inst.write("trigger:source bus;:TRIG:COUNT 2")
check("trigger source", inst.query("TRIG:SOUR?"), "BUS")
check("trigger count", inst.query("TRIG:COUN?"), "2")
inst.write("ROUT:SEQ:DEF (@100:103);INIT;TRIG:IMM;TRIG:IMM")
check("measuring bit", inst.query("STAT:OPER:COND?"), "0")
inst.write("FORM REAL,64")
values = inst.query_binary_values("SENS:DATA:CVT? (@10:13)", datatype="d", is_big_endian=True)
check("cvt", [round(v, 6) for v in values], [0.002, 1.002, 2.002, 3.002])
check("fifo count", inst.query("SENS:DATA:FIFO:COUN?"), "8")
inst.write("NO:SUCH:HEADER")
check("error queue", inst.query("SYST:ERR?"), '-113,"Undefined header"')
check("empty queue", inst.query("SYST:ERR?"), '0,"No error"')
inst.close()
print("pyvisa-py client ok")
