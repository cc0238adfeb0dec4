object ClientLateStyleForm: TClientLateStyleForm
  Left = 50
  Top = 50
  ClientWidth = 250
  ClientHeight = 115
  BorderStyle = bsDialog
end
