#!/usr/bin/python3
"""Prints the cells of an exported report table, a row per line and the cells
joined by tabs: a ".xls" workbook read by xlrd (its sheet's name first, on a
line of its own), an ".xml" document read by the standard library's parser
(its title first)."""
import sys
import xml.etree.ElementTree as ET

archivo = sys.argv[1]
lineas = []
if archivo.lower().endswith(".xls"):
    import xlrd
    libro = xlrd.open_workbook(archivo)
    hoja = libro.sheet_by_index(0)
    lineas.append(hoja.name)
    for f in range(hoja.nrows):
        lineas.append("\t".join(str(hoja.cell_value(f, c)) for c in range(hoja.ncols)).rstrip("\t"))
else:
    raiz = ET.parse(archivo).getroot()
    lineas.append(raiz.get("titulo"))
    lineas.append("\t".join(c.text or "" for c in raiz.find("columnas")))
    for fila in raiz:
        if fila.tag in ("fila", "resumen"):
            lineas.append("\t".join(c.text or "" for c in fila).rstrip("\t"))
sys.stdout.write("\n".join(lineas) + "\n")
