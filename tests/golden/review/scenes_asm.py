# The assembler's screens as the independent drawing expects them, by reference name.
from model import *

def clock(s):
    for c in range(71, 79):
        s.freech.add((c, 25)); s.setattr(c, 25, 0x70)

def bits(d): return format(int(d, 16), '04b')

def asm_main():
    s = Screen(); s.clear(0x0F)
    s.window(1,1,79,15,0,7,True,' ',2,"Taller de Programación de Sistemas")
    s.window(1,16,79,24,0,7,True,' ',2,"Resultados")
    s.write(1,25,0,7,' '*79); s.write(2,25,4,7,"F1"); s.write(4,25,0,7," = Ayuda")
    s.labelbox(6,3,15,5,True,2,"Codigo Operador","[  ]")
    for col, n in zip([25,31,37,43,49,55], "nixbpe"): s.labelbox(col,3,15,5,True,2,n,"[ ]")
    s.labelbox(61,3,15,5,True,2,"Dirección","[    ]")
    for col in (4,14,24): s.boxed(col,18,15,5,"[    ]",True)
    s.labelbox(44,18,15,5,True,2,"Codigo Objeto","[         ]")
    s.boxed(4,22,0,7,"[Esc] = Salir",True)
    s.boxed(62,11,15,1," E N T E R ",True)
    s.write(12,4,15,5,"  ")
    for col in (26,32,38,44,50,56): s.write(col,4,15,5," ")
    clock(s)
    return s

def about(s, title, tcol):
    s.window(18,5,53,22,15,7,True,' ',2," Acerca ")
    s.write(tcol,8,0,7,title); s.write(30,10,0,7,"Versión I")
    s.free(27,12,52-27+1, True); s.free(20,14,52-20+1, True)
    s.write(1,25,0,7,' '*80); s.free(2,25,79)
    clock(s)
    s.boxed(30,19,15,2,' '*11,True); s.write(34,19,15,2,'O'); s.write(35,19,14,2,'K')
    return s

def after_about():
    s = asm_main(); s.write(63,4,15,5,"    "); return s

def capture(typed=''):
    s = after_about()
    s.window(5,9,78,19,15,1,True,'▓',2," Módulo de Captura ")
    s.labelbox(10,13,0,7,True,2,"Introduce la Linea a Ensamblar:"+' '*15,"")
    s.boxed(4,22,15,4,"[Esc] = Salir",True)
    s.write(41,13,15,1,(typed+' '*15)[:15])
    return s

def errwin(s, rect, lines, prompt):
    s.window(*rect,15,1,True,' ',2,"Mensaje de Error")
    for (c,r,t) in lines: s.write(c,r,15,1,t)
    s.write(prompt[0],prompt[1],15,1,prompt[2])
    return s

PE = "PULSE  <ENTER>  PARA  CONTINUAR"

def loop(operand_field=None, cleared=True):
    s = after_about()
    if cleared:
        s.write(12,4,15,5,"  ")
        for col in (26,32,38,44,50,56): s.write(col,4,15,5," ")
        s.write(63,4,15,5,"    ")
    if operand_field is not None:
        s.write(63,4,15,5,operand_field)
    return s

def opdisplay(s, op):
    s.write(5,18,15,5,bits(op[0])); s.write(15,18,15,5,bits(op[1]))
    s.write(12,4,15,5,op); s.write(47,19,15,5,op)

def f34(s, op, operand, flags, head=None, part=None):
    n,i,x,b,p,e = flags
    s.write(12,4,15,5,op)
    s.write(5,18,15,5,bits(op[0])); s.write(15,18,15,5,bits(op[1]))
    s.write(26,4,15,5,n)
    pat = bits(op[1])[:2] + n + i
    s.write(32,4,15,5,i); s.write(15,18,15,5,pat)
    s.write(38,4,15,5,x); s.write(44,4,15,5,b); s.write(50,4,15,5,p); s.write(56,4,15,5,e)
    s.write(25,18,15,5,x+b+p+e)
    s.write(63,4,15,5,operand)
    if head:
        s.write(47,19,15,5,head)
    if part:
        s.write(50,19,15,5,part)
    return s

def question(s):
    s.boxed(14,22,14,1,"DESEAS SEGUIR CON EL PROGRAMA  [S/N]",True); return s

def scenes():
    out = {}
    s = Screen(' ', 0x07); s.boxed(30,15,14,1," Activamos Sonidos?  [S/N]",True)
    out['startup_question'] = s
    out['about'] = about(asm_main(), "Quelmar", 22)
    out['capture'] = capture()
    out['capture_typed'] = capture("+lda #1000")
    for name, stop in (('automaton_running', 60), ('automaton_final', None)):
        s = capture("LDA #1000"); s.write(12,14,15,1," Automata en Operación:   ")
        T = "LDA" + ' '*12
        while T.endswith(' '):
            T = T[:-1]
            s.write(41,13,15,0,T+' ')
            pc = int((len(T)+1)/15*100)
            s.write(37,14,15,1,"Un Momento: %d%%   " % pc)
            if pc == stop: break
        if stop is None:
            s.write(37,14,15,1,"Un Momento:   %   "); s.write(37,14,15,1,"Un Momento: 0%   ")
        out[name] = s
    # results
    def res(name, op, operand, **kw):
        s = loop(operand); opdisplay(s, op)
        if kw.get('regs'): s.write(49,19,15,5,kw['regs'])
        out[name] = question(s)
    res('result_format1', 'F4', '')
    res('result_format2_pair', '90', '04', regs='04')
    res('result_format2_one_register', 'B4', '10', regs='10')
    res('result_format2_svc', 'B0', '5', regs='50')
    res('result_format2_shift', 'A4', '52', regs='52')
    def r34(name, op, operand, flags, obj):
        s = loop(operand); f34(s, op, operand, flags, obj[:3], obj[3:]); out[name] = question(s)
    r34('result_direct', '00', '100', '000000', '000100')
    r34('result_immediate', '00', 'FFF', '010000', '010FFF')
    r34('result_indirect', '00', '100', '100000', '020100')
    r34('result_indexed', '0C', '10', '001000', '0C8010')
    r34('result_format4_immediate', '00', '1000', '010001', '01101000')
    r34('result_format4_direct', '48', '1000', '110001', '4B101000')
    r34('result_format4_indexed', '00', '100', '111001', '03900100')
    r34('result_rsub', '4C', '0', '000000', '4C0000')
    # main loop windows
    out['error_invalid_line'] = errwin(after_about(), (15,10,55,15), [(20,12,"Linea a Ensamblar Inválida")], (20,14,PE))
    out['error_too_long_address'] = errwin(loop(), (20,10,50,16), [(26,12,"Dirección Inválida"),(25,13,"!Longitud exagerada!")], (28,15,"PULSE  <ENTER>"))
    out['error_too_long'] = errwin(loop(), (20,10,50,16), [(25,13,"!Longitud exagerada!")], (28,15,"PULSE  <ENTER>"))
    out['error_unknown_mnemonic'] = errwin(loop(''), (25,10,65,16), [(35,12,"Nemonico Desconocido")], (35,15,"[Enter] = Continuar"))
    out['error_unknown_opcode'] = errwin(loop(''), (10,11,70,16), [(25,13,"Codigo Operador Desconocido")], (25,15,PE))
    s = capture("SVC 10")
    errwin(s, (17,11,68,18), [(22,13,'El valor de "n" tiene que ser entre [0..F]'),(22,14,'"n"=Valor entero hexadecimal.'),(22,15,"y no es tomado como valor de registro")], (25,17,PE))
    out['error_svc_number'] = s
    for name, typed in [('error_shift_count', "SHIFTL A,X"), ('error_shift_count_zero', "SHIFTL T,0")]:
        s = capture(typed)
        errwin(s, (17,11,68,18), [(22,13,'El valor de "n" tiene que ser entre [1..F]'),(22,14,'"n"=Valor entero hexadecimal.'),(22,15,"y no es tomado como valor de registro")], (25,17,PE))
        out[name] = s
    out['error_format1'] = errwin(loop('5'), (15,11,65,16), [(22,13,"Error en la entrada para el Formato 1")], (25,15,PE))
    out['error_format2_length'] = errwin(loop('XA0'), (15,11,70,16), [(25,13,"Longitud para Codigo Objeto Imposible")], (25,15,PE))
    s = loop(''); opdisplay(s,'90')
    out['error_format2_empty'] = errwin(s, (8,10,71,16), [(16,12,"Codigo Objeto No Computable con esa Direccion"),(10,13,"Long. de Direccion = 0 y no forma parte del Formato 2")], (25,15,"[Enter] = Continuar"))
    s = loop('▓▓▓▓'); opdisplay(s,'B0')
    out['error_format2_svc'] = errwin(s, (15,11,70,20), [(20,13,"En este formato 2 no se recibe un registro"),(20,14,'Solo el valor de "n"=[0..F] Hexadecimal.'),(20,15,"Algunos valores son similares a los regs."),(20,16,"Pero se hace un exacto análisis para"),(20,17,"!Diferenciarlos!.")], (25,19,PE))
    s = loop('▓▓▓▓'); opdisplay(s,'A4')
    out['error_format2_shift'] = errwin(s, (15,11,70,17), [(20,13,"En este formato 2 se recibe primero un registro"),(20,14,"seguido de un valor.")], (25,16,PE))
    s = loop('▓▓▓▓'); opdisplay(s,'90')
    out['error_format2_two_registers'] = errwin(s, (15,11,70,17), [(20,13,"En este Formato 2 solo se reciben 2 registros")], (25,16,PE))
    s = loop('▓▓▓▓'); opdisplay(s,'B4')
    out['error_format2_one_register'] = errwin(s, (15,11,70,17), [(25,13,"En este Formato 2 y con este nemonico"),(25,14,"solo se recibe un registro")], (25,16,PE))
    s = loop('10'); s.write(12,4,15,5,'30')
    out['error_jump'] = errwin(s, (15,11,70,17), [(25,13,"No es Válido usar direccionamiento"),(25,14,"Inmediato ó Indirecto Con ese Nemonico")], (25,16,PE))
    s = loop('#10'); s.write(12,4,15,5,'00')
    out['error_index_immediate'] = errwin(s, (15,10,65,16), [(22,12,"Con direccionamiento Inmediato:"),(22,13,"No se puede usar Indizacion(X=1)")], (25,15,PE))
    s = loop('@10'); s.write(12,4,15,5,'00')
    out['error_index_indirect'] = errwin(s, (15,10,65,16), [(22,12,"Con direccionamiento Indirecto:"),(22,13,"No se puede usar Indizacion(X=1)")], (25,15,PE))
    s = loop('▓▓▓▓'); s.write(12,4,15,5,'00')
    out['error_not_hex'] = errwin(s, (10,10,70,16), [(25,12,"Formato Hexadecimal Invalido")], (25,15,PE))
    s = loop(''); s.write(12,4,15,5,'3C')
    out['error_empty_operand'] = errwin(s, (15,11,70,17), [(25,13,"Para el Formato 3 ó 4 se requiere"),(25,14,"una Dirección Válida y no vacia.")], (25,16,PE))
    s = loop('1000'); f34(s,'00','1000','010000')
    out['error_format3_field'] = errwin(s, (10,10,70,18), [(30,12,"DIRECCION NO VALIDA"),(13,13,"Dirección en Formato 3: 4095(base 10) ó FFF(hexadecimal)"),(13,14,"TA = (B) + desp(0<=desp<=4095) Relativo a una Base"),(13,15,"TA = (PC) + desp(-2048<=desp<=2047) Relativo al PC"),(13,16,"Sugerencia: use de 0 hasta FFF.")], (25,17,PE))
    s = loop('C304'); f34(s,'00','C304','110001')
    out['error_beyond_memory'] = errwin(s, (10,10,65,18), [(25,12,"DIRECCION INCORRECTA"),(18,14,"Memoria Maxima en SIC/XE:"),(18,15,"49923(base 10) ó C303(base hexadecimal) ")], (25,17,PE))
    s = loop('0FFF'); f34(s,'00','0FFF','000000')
    out['error_direct_field'] = errwin(s, (8,10,71,16), [(16,12,"Codigo Objeto No Computable con esa Direccion"),(10,13,"Longitud de Direccion generada=4 y no forma parte del codigo"),(10,14,"Sugerencia: use la dirección FFFH ó más.")], (25,15,PE))
    s = after_about(); s.boxed(4,22,7,0,"[Esc] = Salir",True)
    out['esc_flash'] = s
    import scenes_help as H
    for n in range(1, 11):
        out['book_page%d' % n] = H.page(capture(), H.ASM_PAGES, n)
    H.HC = (0, 7); out['book_page1_mono'] = H.page(capture(), H.ASM_PAGES, 1); H.HC = (0, 3)
    out['book_page10_again'] = H.page(capture(), H.ASM_PAGES, 10)
    out['book_bibliography'] = H.bibliography(capture(), H.ASM_PAGES, 10, (13,5,10))
    return out
