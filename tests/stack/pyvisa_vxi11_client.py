"""A client we did not write: pyvisa with its pure-Python backend talks to the
simulator as a VXI-11 instrument, found through the portmapper on 127.0.0.1.
Exits 0 when every check holds."""
import sys

import pyvisa

rm = pyvisa.ResourceManager("@py")
inst = rm.open_resource("TCPIP0::127.0.0.1::inst0::INSTR",
                        read_termination="\n", write_termination="\n", timeout=5000)

def check(what, got, expected):
    if got != expected:
        print(f"{what}: got {got!r}, expected {expected!r}")
        sys.exit(1)

# The simulator of this test, not another one on the same portmapper.
check("identity", inst.query("*IDN?"), sys.argv[1])

# A device clear throws away the reply nobody read.
inst.write("TRIG:SOUR?")
inst.clear()
check("after the clear", inst.query("TRIG:COUN?"), "1")

# The status byte: bit 2 while the error queue holds an error.
inst.write("*CLS")
check("status byte, no error", inst.read_stb(), 0)
inst.write("NO:SUCH:HEADER")
check("status byte, an error", inst.read_stb(), 4)
check("error queue", inst.query("SYST:ERR?"), '-113,"Undefined header"')
check("status byte, read", inst.read_stb(), 0)

# Binary blocks: the current value table, and an algorithm's source.
inst.write("TRIG:SOUR BUS;:TRIG:COUNT 2;:ROUT:SEQ:DEF (@100:103);:INIT;:TRIG:IMM;:TRIG:IMM")
inst.write("FORM REAL,64")
values = inst.query_binary_values("SENS:DATA:CVT? (@10:13)", datatype="d", is_big_endian=True)
check("cvt", [round(v, 6) for v in values], [0.002, 1.002, 2.002, 3.002])
source = b"a = 1;\nb = 2;\n"
inst.write_raw(b"ALG:DEF 'ALG1',#2" + str(len(source)).encode() + source)
check("algorithm defined", inst.query("SYST:ERR?"), '0,"No error"')
# The block holds newlines: read up to the end of the reply, not to a newline.
inst.read_termination = None
inst.write("ALG:DEF? 'ALG1'")
block = inst.read_raw()
check("algorithm block", block, b"#2" + str(len(source)).encode() + source + b"\n")
inst.close()
print("pyvisa-py vxi11 client ok")
