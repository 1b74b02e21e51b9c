#!/usr/bin/python3
"""Prints the cells of an exported report table, a row per line and the cells
joined by tabs: a ".xls" workbook read by xlrd (its sheet's name first, on a
line of its own; a number as its format shows it), an ".xml" document read by
the standard library's parser (its title first)."""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formato_numero import mostrar  # noqa: E402

archivo = sys.argv[1]
lineas = []
if archivo.lower().endswith(".xls"):
    import xlrd
    libro = xlrd.open_workbook(archivo, formatting_info=True)
    hoja = libro.sheet_by_index(0)
    lineas.append(hoja.name)

    def texto(f, c):
        celda = hoja.cell(f, c)
        if celda.ctype == xlrd.XL_CELL_NUMBER:
            return mostrar(celda.value, libro.format_map[libro.xf_list[celda.xf_index].format_key].format_str)
        return str(celda.value)
    for f in range(hoja.nrows):
        lineas.append("\t".join(texto(f, c) for c in range(hoja.ncols)).rstrip("\t"))
else:
    raiz = ET.parse(archivo).getroot()
    lineas.append(raiz.get("titulo"))
    lineas.append("\t".join(c.text or "" for c in raiz.find("columnas")))
    for fila in raiz:
        if fila.tag in ("fila", "resumen"):
            lineas.append("\t".join(c.text or "" for c in fila).rstrip("\t"))
sys.stdout.write("\n".join(lineas) + "\n")
