object ClientDialogForm: TClientDialogForm
  Left = 50
  Top = 50
  BorderStyle = bsDialog
  ClientWidth = 250
  ClientHeight = 115
end
