object ClientToolForm: TClientToolForm
  Left = 50
  Top = 50
  Width = 400
  Height = 300
  BorderStyle = bsToolWindow
  ClientWidth = 250
  ClientHeight = 115
end
