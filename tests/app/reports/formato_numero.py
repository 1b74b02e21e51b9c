"""The text a number cell shows under the number formats the program writes:
literals in double quotes or after a backslash around one number written as
0 or 0.00... (so many decimals); General for no format."""


def general(valor):
    if float(valor).is_integer():
        return str(int(valor))
    return repr(float(valor))


def mostrar(valor, formato):
    if formato in (None, "", "General"):
        return general(valor)
    texto, i, numero = "", 0, False
    while i < len(formato):
        c = formato[i]
        if c == '"':
            fin = formato.index('"', i + 1)
            texto += formato[i + 1:fin]
            i = fin + 1
        elif c == "\\":
            texto += formato[i + 1]
            i += 2
        elif c == "0" and not numero:
            fin = i
            while fin < len(formato) and formato[fin] in "0.":
                fin += 1
            patron = formato[i:fin]
            decimales = len(patron.split(".")[1]) if "." in patron else 0
            texto += f"{abs(valor):.{decimales}f}"
            numero = True
            i = fin
        else:
            raise ValueError(f"number format the program does not write: {formato!r}")
    return ("-" if valor < 0 else "") + texto
